#include "platform/UserFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace torvane::platform {

QString UserStateFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Torvane"));
}

bool OpenUserFile(QFile& file, QIODevice::OpenMode mode)
{
    return file.open(mode);
}

} // namespace torvane::platform
