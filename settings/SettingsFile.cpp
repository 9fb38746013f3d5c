#include "settings/SettingsFile.h"

#include "platform/UserFolders.h"
#include "settings/RememberedAccount.h"
#include "settings/ini/IniProfileFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>

namespace torvane::settings {
namespace {

const QString FileName = QStringLiteral("Dud.ini");

// The user's configuration folder for the program, made owner-only when it
// is missing (the file inside is private to the user).
QString userConfigFolder()
{
    const QString folder = platform::UserConfigFolder();
    platform::MakeUserFolder(folder);
    return folder;
}

// Whether the user may make a file in folder: one is made and removed.
bool mayCreateFilesIn(const QDir& folder)
{
    QTemporaryFile probe(folder.filePath(QStringLiteral("Dud.ini.probe-XXXXXX")));
    return probe.open(); // removed as it goes out of scope
}

// Whether the user may write the existing file at path; nothing is changed.
bool mayWrite(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly);
}

} // namespace

SettingsPlace ChooseSettingsPlace(const ExecutableFolder& folder)
{
    if (folder.holdsSettingsFile) {
        if (folder.remembersAccount || (folder.settingsFileWritable && folder.writable))
            return SettingsPlace::BesideExecutable;
        return SettingsPlace::UserConfigFolder;
    }
    if (folder.installed || !folder.writable)
        return SettingsPlace::UserConfigFolder;
    return SettingsPlace::BesideExecutable;
}

QStringList InstalledMarkers()
{
    return {QStringLiteral(TORVANE_DESKTOP_ENTRY_FROM_BINDIR), QStringLiteral("Torvane.installed")};
}

QString SettingsFilePathFor(const QString& executableDir)
{
    const QDir dir(executableDir);
    const QString besideFile = dir.filePath(FileName);
    ExecutableFolder folder;
    folder.holdsSettingsFile = QFileInfo::exists(besideFile);
    for (const QString& marker : InstalledMarkers())
        folder.installed = folder.installed || QFileInfo::exists(dir.filePath(marker));
    // Asked only where the answer counts: the probes touch the folder.
    if (folder.holdsSettingsFile) {
        IniProfileFile ini;
        folder.remembersAccount = RemembersAccount(ini, besideFile);
        if (!folder.remembersAccount) {
            folder.settingsFileWritable = mayWrite(besideFile);
            folder.writable = folder.settingsFileWritable && mayCreateFilesIn(dir);
        }
    } else if (!folder.installed) {
        folder.writable = mayCreateFilesIn(dir);
    }

    if (ChooseSettingsPlace(folder) == SettingsPlace::BesideExecutable)
        return besideFile;
    return QDir(userConfigFolder()).filePath(FileName);
}

QString SettingsFilePath()
{
    return SettingsFilePathFor(QCoreApplication::applicationDirPath());
}

} // namespace torvane::settings
