#include "settings/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace torvane::settings {
namespace {

const QString FileName = QStringLiteral("Dud.ini");

// The user's configuration folder for the program, made owner-only when it
// is missing (the file inside is private to the user).
QString userConfigFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

} // namespace

SettingsPlace ChooseSettingsPlace(const ExecutableFolder& folder)
{
    if (folder.holdsSettingsFile)
        return SettingsPlace::BesideExecutable;
    if (folder.installed || !folder.writable)
        return SettingsPlace::UserConfigFolder;
    return SettingsPlace::BesideExecutable;
}

QString SettingsFilePathFor(const QString& executableDir)
{
    const QDir dir(executableDir);
    ExecutableFolder folder;
    folder.holdsSettingsFile = QFileInfo::exists(dir.filePath(FileName));
    folder.installed = QFileInfo::exists(dir.filePath(QStringLiteral(TORVANE_DESKTOP_ENTRY_FROM_BINDIR)));
    folder.writable = QFileInfo(executableDir).isWritable();

    if (ChooseSettingsPlace(folder) == SettingsPlace::BesideExecutable)
        return dir.filePath(FileName);
    return QDir(userConfigFolder()).filePath(FileName);
}

QString SettingsFilePath()
{
    return SettingsFilePathFor(QCoreApplication::applicationDirPath());
}

} // namespace torvane::settings
