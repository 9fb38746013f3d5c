/*
 * Checks a folder's type, owner and permission bits, and supplies the user id that locks default
 * to.
 */
#include "platform/instance/InstanceLock.h"

#include "platform/UserIdentity.h"

#include <QFileInfo>

namespace torvane::platform {

bool IsPrivateFolder(const QString& path, uint owner)
{
    constexpr QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    const QFileInfo info(path);
    // One shared bit is enough to refuse: 0710 leaves ExeGroup, 0700 leaves nothing. A missing
    // path fails at isDir().
    return info.isDir() && !info.isSymLink() && info.ownerId() == owner && !(info.permissions() & others);
}

uint InstanceLock::currentUser()
{
    return CurrentUserId();
}

} // namespace torvane::platform
