#include "app/StartupGuard.h"

#include "platform/UserIdentity.h"

#include <QDir>
#include <QStandardPaths>

namespace torvane::app {

QString CommandLineText(const QStringList& arguments)
{
    return arguments.mid(1).join(u' ');
}

bool IsRefused(bool previousInstanceRunning, const QString& commandLineText)
{
    return previousInstanceRunning && commandLineText != u"r";
}

QString InstanceLock::defaultLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return QDir::temp().filePath(QStringLiteral("torvane-%1.lock").arg(platform::CurrentUserId()));
    return QDir(folder).filePath(QStringLiteral("torvane.lock"));
}

InstanceLock::InstanceLock(QString lockPath)
    : m_lock(std::make_unique<QLockFile>(lockPath.isEmpty() ? defaultLockPath() : lockPath))
{
    // Only a holder that is no longer alive makes the lock stale; a copy that
    // has run for days still holds it.
    m_lock->setStaleLockTime(0);
}

bool InstanceLock::previousInstanceRunning()
{
    if (m_lock->isLocked())
        return false;
    if (m_lock->tryLock(0))
        return false;
    // Not ours. A lock we cannot take for another reason (a folder we may not
    // write) must not keep the user from the program.
    return m_lock->error() == QLockFile::LockFailedError;
}

} // namespace torvane::app
