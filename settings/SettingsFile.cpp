#include "settings/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>

namespace torvane::settings {

QString SettingsFilePath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Dud.ini"));
}

} // namespace torvane::settings
