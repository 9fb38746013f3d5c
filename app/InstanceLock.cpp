#include "app/InstanceLock.h"

#include "platform/UserIdentity.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace torvane::app {

bool IsPrivateFolder(const QString& path, uint owner)
{
    constexpr QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink() && info.ownerId() == owner && !(info.permissions() & others);
}

uint InstanceLock::currentUser()
{
    return platform::CurrentUserId();
}

QString InstanceLock::defaultLockPath()
{
    const QString name = QStringLiteral("torvane.lock");
#ifdef Q_OS_WIN
    // The user's own local application data (%LOCALAPPDATA%\Torvane), which
    // only that user may open: the window and the daily run find it alike.
    const QString folder =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("Torvane"));
    if (!QDir().mkpath(folder))
        return {};
    return QDir(folder).filePath(name);
#else
    const uint user = currentUser();
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && IsPrivateFolder(runtime, user))
        return QDir(runtime).filePath(name);

    // The temporary folder is shared: another user may have made this folder
    // first, so it is checked after making it, never taken on trust.
    const QString fallback = QDir::temp().filePath(QStringLiteral("torvane-%1").arg(user));
    QDir().mkdir(fallback, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (IsPrivateFolder(fallback, user))
        return QDir(fallback).filePath(name);
    return {};
#endif
}

InstanceLock::InstanceLock(QString lockPath, uint user)
    : m_path(lockPath.isEmpty() ? defaultLockPath() : std::move(lockPath)), m_user(user)
{
    if (m_path.isEmpty())
        return;
    m_lock = std::make_unique<QLockFile>(m_path);
    // Only a holder that is no longer alive makes the lock stale; a copy that
    // has run for days still holds it.
    m_lock->setStaleLockTime(0);
}

bool InstanceLock::previousInstanceRunning()
{
    if (!m_lock || m_lock->isLocked())
        return false;
    if (m_lock->tryLock(0))
        return false;
    // Not ours. A lock we cannot take for another reason (a folder we may not
    // write) must not keep the user from the program, and a lock file that
    // another user made says nothing about this user's copies.
    if (m_lock->error() != QLockFile::LockFailedError)
        return false;
#ifdef Q_OS_WIN
    // Files there carry no owner id; the folder is the user's own.
    return true;
#else
    return QFileInfo(m_path).ownerId() == m_user;
#endif
}

} // namespace torvane::app
