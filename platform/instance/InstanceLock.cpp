#include "platform/instance/InstanceLock.h"

#include "platform/Log.h"
#include "platform/UserIdentity.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <QLockFile>
#else
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace torvane::platform {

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
    constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const uint user = currentUser();
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && IsPrivateFolder(runtime, user))
        return QDir(runtime).filePath(name);

    // The temporary folder is shared: another user may have made this folder
    // first, so it is checked after making it, never taken on trust.
    const QString fallback = QDir::temp().filePath(QStringLiteral("torvane-%1").arg(user));
    QDir().mkdir(fallback, ownerOnly);
    if (IsPrivateFolder(fallback, user))
        return QDir(fallback).filePath(name);

    // Someone else has the temporary folder's name: the lock goes to the
    // user's state folder, beside the log (platform/qtcore/LogSink), where
    // nobody else can make anything. A folder the user made there and left
    // open to others is closed; one the user does not own is never used.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    const QString folder = QDir(state).filePath(QStringLiteral("Torvane"));
    if (QDir().mkpath(state))
        QDir().mkdir(folder, ownerOnly);
    const QFileInfo found(folder);
    if (found.isDir() && !found.isSymLink() && found.ownerId() == user && !IsPrivateFolder(folder, user))
        QFile::setPermissions(folder, ownerOnly);
    if (IsPrivateFolder(folder, user)) {
        qCWarning(platform::log::cycle).noquote()
            << "the folder" << fallback << "is not this user's alone; the instance lock is in" << folder << "instead";
        return QDir(folder).filePath(name);
    }
    qCWarning(platform::log::cycle).noquote() << "neither" << fallback << "nor" << folder
                                              << "is this user's alone: no instance lock, another copy is not refused";
    return {};
#endif
}

#ifdef Q_OS_WIN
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
#else
// An advisory lock on the open file: the kernel lets it go when the process
// ends, however it ends, so a crash leaves nothing that keeps the next copy
// out, and nothing need reach the disk while the program starts. The holder
// removes the file as it lets go, so that a file is left only by a copy that
// did not end cleanly (releases before this one, which held the same file
// through QLockFile, take a file left empty for a lock that is still held).
class InstanceLock::Held {
public:
    Held(QByteArray path, int fd) : m_path(std::move(path)), m_fd(fd) {}
    ~Held()
    {
        ::unlink(m_path.constData());
        ::close(m_fd);
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    QByteArray m_path;
    int m_fd;
};

bool InstanceLock::previousInstanceRunning()
{
    if (m_held || m_path.isEmpty())
        return false;
    const QByteArray path = QFile::encodeName(m_path);
    // A holder that ends between our opening the file and locking it removes
    // the file first: a lock on a file no longer at the path is worth
    // nothing, so the file is opened again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        // A lock we cannot take for another reason (a folder we may not
        // write) must not keep the user from the program.
        if (fd < 0)
            return false;
        struct stat opened {};
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool busy = errno == EWOULDBLOCK;
            // A lock file that another user made says nothing about this
            // user's copies.
            const bool users = ::fstat(fd, &opened) == 0 && opened.st_uid == m_user;
            ::close(fd);
            return busy && users;
        }
        struct stat named {};
        if (::fstat(fd, &opened) == 0 && ::stat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev
            && opened.st_ino == named.st_ino) {
            m_held = std::make_unique<Held>(path, fd);
            return false;
        }
        ::close(fd);
    }
    return false;
}
#endif

InstanceLock::InstanceLock(QString lockPath, uint user)
    : m_path(lockPath.isEmpty() ? defaultLockPath() : std::move(lockPath)), m_user(user)
{
}

InstanceLock::~InstanceLock() = default;

} // namespace torvane::platform
