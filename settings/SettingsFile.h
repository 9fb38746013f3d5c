#pragma once

#include <QString>

namespace torvane::settings {

// The path of Dud.ini in the directory that holds the running executable.
// Needs a QCoreApplication.
QString SettingsFilePath();

} // namespace torvane::settings
