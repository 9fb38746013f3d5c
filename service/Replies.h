#pragma once

#include <QString>

#include <cstdint>
#include <optional>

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

// The account-state field of a work order read as a number: a decimal number
// (optional sign, digits with an optional fraction) with spaces or tabs
// around it, rounded to the nearest whole number with halves to even. Nothing
// when the field is not such a number or the result does not fit 16 bits.
std::optional<std::int16_t> ReadAccountState(const QString& field);

// The longest work poll reply that is still read as a code or a work order.
constexpr int WorkPollMaxLength = 300;

// What a panel page's body text says about the browser's panel session.
enum class PanelMarker { NotSignedIn, SignedIn, Ordinary };
PanelMarker ClassifyPanelPage(const QString& bodyText);

} // namespace torvane::service
