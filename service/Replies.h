#pragma once

#include <QString>

// The grammars of the service's replies. Each reply is classified by its
// length first, then by exact, case-sensitive comparison: never trimmed.
namespace torvane::service {

enum class VersionReply { NoVersion, Passes, Outdated };
VersionReply ClassifyVersionReply(const QString& reply);

enum class LoginReply { NetworkFailure, Illegal, ServerError, WrongCredentials, SignedIn, Unrecognised };
LoginReply ClassifyLoginReply(const QString& reply);

enum class RegistrationReply { NoUsableAnswer, Illegal, ServerError, AlreadyRegistered, Registered, Unrecognised };
RegistrationReply ClassifyRegistrationReply(const QString& reply);

enum class WorkPollReply { NetworkFailure, Illegal, ServerError, NoKeywords, InvalidAccount, WorkOrder, Malformed };
WorkPollReply ClassifyWorkPollReply(const QString& reply);

// The account-state field of a work order: the text before the one "|".
// Only meaningful for a reply classified as WorkOrder.
QString WorkOrderStateField(const QString& reply);

// The longest work poll reply that is still read as a code or a work order.
constexpr int WorkPollMaxLength = 300;

// What a panel page's body text says about the browser's panel session.
enum class PanelMarker { NotSignedIn, SignedIn, Ordinary };
PanelMarker ClassifyPanelPage(const QString& bodyText);

} // namespace torvane::service
