#pragma once

#include <QString>

namespace torvane::settings {

// The path of Dud.ini, worked out afresh for every read and write. A copy of
// the program run from a folder of its own (a build folder, an unpacked
// archive) keeps the file beside its executable; an installed copy, and one
// whose folder it may not write, keeps it in the user's configuration
// folder, $XDG_CONFIG_HOME/Torvane/Dud.ini or %LOCALAPPDATA%\Torvane\Dud.ini
// (platform/UserFolders.h). See ChooseSettingsPlace for the rule.
// When the configuration folder is chosen and missing it is made, readable by
// the user only; Dud.ini itself is still made only by the first write.
// Needs a QCoreApplication whose application name is "Torvane".
QString SettingsFilePath();

// What decides where Dud.ini lives, as found in the executable's folder.
struct ExecutableFolder {
    bool holdsSettingsFile = false; // a Dud.ini is already there
    bool settingsFileWritable = false; // the user may write that Dud.ini itself
    bool remembersAccount = false; // that Dud.ini names a remembered account
    bool installed = false; // part of an installed copy (see SettingsFilePathFor)
    bool writable = false; // the user may create files there
};

enum class SettingsPlace { BesideExecutable, UserConfigFolder };

// A Dud.ini beside the executable is kept when the user may write it (the
// file, and the folder its writes replace it in), or when it remembers an
// account, so that every copy that remembers one today keeps it, read-only
// or not. One that cannot be written and remembers nothing (the portable
// archive's empty file in a read-only folder) would only make every remember
// fail: the user's configuration folder takes its place. Without a Dud.ini,
// an installed copy uses the configuration folder, and any other copy stays
// portable (beside the executable) when it may write there.
SettingsPlace ChooseSettingsPlace(const ExecutableFolder& folder);

// The files that mark an installed copy, relative to the executable's folder:
// the desktop entry that the install rules put beside the bin/ folder
// ("../share/applications/torvane.desktop" for the usual bin/ and share/ of
// one prefix), and the empty marker that the Windows installer leaves beside
// the program ("Torvane.installed"). Either one marks it, on any system.
QStringList InstalledMarkers();

// SettingsFilePath for an executable in executableDir. Whether the user may
// write the folder is tried with a probe file, made and removed at once:
// file permissions do not tell it everywhere (Windows keeps access lists the
// attributes do not show).
QString SettingsFilePathFor(const QString& executableDir);

} // namespace torvane::settings
