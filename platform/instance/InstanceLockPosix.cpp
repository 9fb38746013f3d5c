#include "platform/instance/InstanceLock.h"

#include "platform/Log.h"
#include "platform/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torvane::platform {

QString InstanceLock::defaultLockPath()
{
    const QString name = QStringLiteral("torvane.lock");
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
    const QString folder = UserStateFolder();
    if (QDir().mkpath(QFileInfo(folder).path()))
        QDir().mkdir(folder, ownerOnly);
    const QFileInfo found(folder);
    if (found.isDir() && !found.isSymLink() && found.ownerId() == user && !IsPrivateFolder(folder, user))
        QFile::setPermissions(folder, ownerOnly);
    if (IsPrivateFolder(folder, user)) {
        qCWarning(log::cycle).noquote() << "the folder" << fallback
                                        << "is not this user's alone; the instance lock is in" << folder << "instead";
        return QDir(folder).filePath(name);
    }
    qCWarning(log::cycle).noquote() << "neither" << fallback << "nor" << folder
                                    << "is this user's alone: no instance lock, another copy is not refused";
    return {};
}

// An advisory lock (flock) on the open file: the kernel lets it go when the
// process ends, however it ends, so a crash leaves nothing that keeps the
// next copy out, and nothing need reach the disk while the program starts.
// It is the lock QLockFile takes on the same file, so a QLockFile holding the
// path stands for a running copy too. The holder removes the file as it lets
// go: QLockFile takes a file it finds empty for a lock that is still held, so
// a file is left only by a copy that did not end cleanly.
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

InstanceLock::InstanceLock(QString lockPath, uint user)
    : m_path(lockPath.isEmpty() ? defaultLockPath() : std::move(lockPath)), m_user(user)
{
}

InstanceLock::~InstanceLock() = default;

} // namespace torvane::platform
