#include "service/Replies.h"

#include "service/Catalogue.h"

#include <algorithm>
#include <limits>

namespace torvane::service {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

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

std::optional<std::int16_t> ReadAccountState(const QString& field)
{
    qsizetype i = 0;
    qsizetype end = field.size();
    while (i < end && isBlank(field[i]))
        ++i;
    while (end > i && isBlank(field[end - 1]))
        --end;

    bool negative = false;
    if (i < end && (field[i] == u'+' || field[i] == u'-')) {
        negative = field[i] == u'-';
        ++i;
    }

    // The whole part, capped well above the 16-bit range so that long digit
    // strings cannot overflow.
    constexpr std::int64_t Cap = 1'000'000;
    std::int64_t whole = 0;
    int digits = 0;
    for (; i < end && field[i] >= u'0' && field[i] <= u'9'; ++i, ++digits)
        whole = std::min(Cap, whole * 10 + (field[i].unicode() - u'0'));

    // The fraction decides the rounding: above, below or exactly one half.
    int firstFractionDigit = 0;
    bool restNonZero = false;
    if (i < end && field[i] == u'.') {
        ++i;
        for (int n = 0; i < end && field[i] >= u'0' && field[i] <= u'9'; ++i, ++digits, ++n) {
            const int d = field[i].unicode() - u'0';
            if (n == 0)
                firstFractionDigit = d;
            else if (d != 0)
                restNonZero = true;
        }
    }
    if (digits == 0 || i != end)
        return std::nullopt;

    const bool roundUp = firstFractionDigit > 5 || (firstFractionDigit == 5 && (restNonZero || whole % 2 == 1));
    const std::int64_t value = (negative ? -1 : 1) * (whole + (roundUp ? 1 : 0));
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(value);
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
