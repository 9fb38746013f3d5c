#pragma once

#include <QString>

namespace torvane::logic::account {

// Travels hidden in `WebDomain` with every registration request.
inline const QString RegistrationDomain = QStringLiteral("torvane.com");

// Shown as the example of a root domain when `WebDomain` fails its rule.
inline const QString ExampleDomain = QStringLiteral("example.com");

} // namespace torvane::logic::account
