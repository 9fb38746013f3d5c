#pragma once

#include <QString>

namespace torvane::settings {

// The path of Dud.ini, worked out afresh for every read and write. A copy of
// the program run from a folder of its own (a build folder, an unpacked
// archive) keeps the file beside its executable; an installed copy keeps it
// in the user's configuration folder, $XDG_CONFIG_HOME/Torvane/Dud.ini
// (QStandardPaths::AppConfigLocation). See ChooseSettingsPlace for the rule.
// When the configuration folder is chosen and missing it is made, readable by
// the user only; Dud.ini itself is still made only by the first write.
// Needs a QCoreApplication whose application name is "Torvane".
QString SettingsFilePath();

// What decides where Dud.ini lives, as found in the executable's folder.
struct ExecutableFolder {
    bool holdsSettingsFile = false; // a Dud.ini is already there
    bool installed = false;         // part of an installed tree (see SettingsFilePathFor)
    bool writable = false;          // the user may create files there
};

enum class SettingsPlace { BesideExecutable, UserConfigFolder };

// An existing Dud.ini beside the executable always wins, so every copy that
// remembers an account today keeps it. Otherwise an installed copy uses the
// user's configuration folder, and any other copy stays portable (beside the
// executable) when it may write there.
SettingsPlace ChooseSettingsPlace(const ExecutableFolder& folder);

// SettingsFilePath for an executable in executableDir. The folder counts as
// installed when the desktop entry that the install rules put beside it is
// there ("<executableDir>/../share/applications/torvane.desktop" for the
// usual bin/ and share/ of one prefix).
QString SettingsFilePathFor(const QString& executableDir);

} // namespace torvane::settings
