#include "service/Replies.h"

#include "service/Catalogue.h"

namespace torvane::service {

VersionReply ClassifyVersionReply(const QString& reply)
{
    const auto n = reply.size();
    if (n < 4 || n > 15)
        return VersionReply::NoVersion;
    if (n == 4 || n == 15 || reply == VersionTag)
        return VersionReply::Passes;
    return VersionReply::Outdated;
}

LoginReply ClassifyLoginReply(const QString& reply)
{
    if (reply.size() > 2)
        return LoginReply::NetworkFailure;
    if (reply == u"0")
        return LoginReply::Illegal;
    if (reply == u"1")
        return LoginReply::ServerError;
    if (reply == u"2")
        return LoginReply::WrongCredentials;
    if (reply == u"3")
        return LoginReply::SignedIn;
    return LoginReply::Unrecognised;
}

RegistrationReply ClassifyRegistrationReply(const QString& reply)
{
    if (reply.size() > 1)
        return RegistrationReply::NoUsableAnswer;
    if (reply == u"0")
        return RegistrationReply::Illegal;
    if (reply == u"1")
        return RegistrationReply::ServerError;
    if (reply == u"2")
        return RegistrationReply::AlreadyRegistered;
    if (reply == u"3")
        return RegistrationReply::Registered;
    return RegistrationReply::Unrecognised;
}

WorkPollReply ClassifyWorkPollReply(const QString& reply)
{
    if (reply.size() > WorkPollMaxLength)
        return WorkPollReply::NetworkFailure;
    if (reply == u"0")
        return WorkPollReply::Illegal;
    if (reply == u"1")
        return WorkPollReply::ServerError;
    if (reply == u"2")
        return WorkPollReply::NoKeywords;
    if (reply == u"4")
        return WorkPollReply::InvalidAccount;
    // Split at every "|": exactly two fields make a work order.
    return reply.count(u'|') == 1 ? WorkPollReply::WorkOrder : WorkPollReply::Malformed;
}

QString WorkOrderStateField(const QString& reply)
{
    return reply.section(u'|', 0, 0);
}

PanelMarker ClassifyPanelPage(const QString& bodyText)
{
    if (bodyText == u"...")
        return PanelMarker::NotSignedIn;
    if (bodyText == u"......")
        return PanelMarker::SignedIn;
    return PanelMarker::Ordinary;
}

} // namespace torvane::service
