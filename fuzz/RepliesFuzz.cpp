// The reply grammars and the account-state reader, on any text: every reply
// falls in exactly the class its length and text give, and reading the state
// field never fails, whatever the service or a proxy sends.
#include "fuzz/FuzzCheck.h"
#include "service/Catalogue.h"
#include "service/Replies.h"

using namespace torvane;
using namespace torvane::service;
using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Replies arrive as text; half the inputs are read as UTF-8, half as raw
    // code units, so both ASCII-like replies and odd code units turn up.
    const QString reply = size > 0 && data[0] % 2
        ? QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1))
        : fuzz::utf16Text(data + (size > 0), size - (size > 0));
    const qsizetype length = reply.size();

    const VersionReply version = ClassifyVersionReply(reply);
    if (length < 4 || length > 15)
        check(version == VersionReply::NoVersion, "a version reply of the wrong length gives no version");
    else if (length == 4 || length == 15 || reply == VersionTag)
        check(version == VersionReply::Passes, "a version reply of 4 or 15 characters or the tag passes");
    else
        check(version == VersionReply::Outdated, "any other version reply is outdated");

    const LoginReply login = ClassifyLoginReply(reply);
    if (length > 2)
        check(login == LoginReply::NetworkFailure, "a long login reply is a network failure");
    else if (reply != u"0" && reply != u"1" && reply != u"2" && reply != u"3")
        check(login == LoginReply::Unrecognised, "an unknown short login reply is not recognised");

    const RegistrationReply registration = ClassifyRegistrationReply(reply);
    if (length > 1)
        check(registration == RegistrationReply::NoUsableAnswer, "a long registration reply is no answer");

    const WorkPollReply poll = ClassifyWorkPollReply(reply);
    if (length > WorkPollMaxLength)
        check(poll == WorkPollReply::NetworkFailure, "a long work poll reply is a network failure");
    else if (reply != u"0" && reply != u"1" && reply != u"2" && reply != u"4")
        check(poll == (reply.count(u'|') == 1 ? WorkPollReply::WorkOrder : WorkPollReply::Malformed),
              "a work order holds exactly one \"|\"");
    if (poll == WorkPollReply::WorkOrder) {
        const QString field = WorkOrderStateField(reply);
        check(reply.startsWith(field + u'|'), "the state field is the text before the \"|\"");
        ReadAccountState(field);
    }
    ReadAccountState(reply);

    const PanelMarker marker = ClassifyPanelPage(reply);
    check((marker == PanelMarker::NotSignedIn) == (reply == u"...")
              && (marker == PanelMarker::SignedIn) == (reply == u"......"),
          "only the exact markers are markers");
    return 0;
}
