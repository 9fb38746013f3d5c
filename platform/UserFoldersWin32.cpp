#include "platform/UserFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace torvane::platform {

QString UserStateFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Torvane"));
}

QString UserConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

bool OpenUserFile(QFile& file, QIODevice::OpenMode mode)
{
    return file.open(mode);
}

} // namespace torvane::platform
