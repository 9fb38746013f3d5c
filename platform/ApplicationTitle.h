#pragma once

#include <QString>

namespace torvane::platform {

// The application title: the application's name, the work window's and the
// tray icon's title, and the title of message boxes that give none of their own.
inline const QString ApplicationTitle = QStringLiteral("Torvane");

} // namespace torvane::platform
