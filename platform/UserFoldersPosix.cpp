#include "platform/UserFolders.h"

#include <QDir>

namespace torvane::platform {

QString UserStateFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir(state).filePath(QStringLiteral("Torvane"));
}

bool OpenUserFile(QFile& file, QIODevice::OpenMode mode)
{
    constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    constexpr QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    if (!file.open(mode, ownerOnly))
        return false;
    if (file.permissions() & others)
        file.setPermissions(ownerOnly);
    return true;
}

} // namespace torvane::platform
