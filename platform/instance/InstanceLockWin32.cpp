#include "platform/instance/InstanceLock.h"

#include "platform/UserFolders.h"

#include <QDir>
#include <QLockFile>

namespace torvane::platform {

QString InstanceLock::defaultLockPath()
{
    const QString name = QStringLiteral("torvane.lock");
    // The user's own local application data (%LOCALAPPDATA%\Torvane), which
    // only that user may open: the window and the daily run find it alike.
    const QString folder = UserStateFolder();
    if (!QDir().mkpath(folder))
        return {};
    return QDir(folder).filePath(name);
}

// QLockFile: a lock file whose holder is no longer alive is stale and taken
// over. The file carries no owner id: the folder is the user's own.
class InstanceLock::Held {
public:
    explicit Held(const QString& path) : file(path)
    {
        // Only a holder that is no longer alive makes the lock stale; a copy
        // that has run for days still holds it.
        file.setStaleLockTime(0);
    }
    QLockFile file;
};

bool InstanceLock::previousInstanceRunning()
{
    if (m_held || m_path.isEmpty())
        return false;
    auto held = std::make_unique<Held>(m_path);
    if (held->file.tryLock(0)) {
        m_held = std::move(held);
        return false;
    }
    // A lock we cannot take for another reason (a folder we may not write)
    // must not keep the user from the program.
    return held->file.error() == QLockFile::LockFailedError;
}

InstanceLock::InstanceLock(QString lockPath, uint user)
    : m_path(lockPath.isEmpty() ? defaultLockPath() : std::move(lockPath)), m_user(user)
{
}

InstanceLock::~InstanceLock() = default;

} // namespace torvane::platform
