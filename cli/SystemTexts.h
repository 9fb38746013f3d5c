#pragma once

#include <QString>

// What the help texts say about this system: where the remembered account
// and its password are kept, and how the command line is used. One file per
// system defines them (SystemTextsPosix.cpp, SystemTextsWin32.cpp).
namespace torvane::cli {

// The credential store's name in a sentence: "系统密钥环" on Linux.
extern const QString CredentialStoreName;

// Where the log file is, as the help names it.
extern const QString LogFilePlace;

// The program's help, after its options: where Dud.ini and the password are
// kept, and on Windows which program the console runs.
extern const QString StoragePlacesHelp;

} // namespace torvane::cli
