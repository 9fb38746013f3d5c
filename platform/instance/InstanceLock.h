#pragma once

#include <QString>

#include <memory>

// Whether another copy of the program runs for the same user.
namespace torvane::platform {

// True when path is a folder (not a link to one) that belongs to the user
// with the id owner and that no one else may read, write or enter.
bool IsPrivateFolder(const QString& path, uint owner);

// Tells whether a previous instance of this program runs for this user: a
// lock on a file held for the whole life of the process. A lock left behind
// by a killed process does not count, and neither does a lock file that
// another user owns.
class InstanceLock {
public:
    // lockPath empty: defaultLockPath(). user: whose copies count.
    explicit InstanceLock(QString lockPath = {}, uint user = currentUser());
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock if it is free. True when another live process of the
    // user holds it. False, and no lock taken, when there is no lock path or
    // the lock cannot be taken for another reason: such a lock must not keep
    // the user from the program.
    bool previousInstanceRunning();

    // "torvane.lock" in the user's runtime folder ($XDG_RUNTIME_DIR); without
    // one, in the folder "torvane-<uid>" of the temporary folder, made for the
    // user alone when missing. Either folder is used only when it passes
    // IsPrivateFolder: a folder another user made or may write is never
    // trusted. When the temporary folder's one does not pass, the lock is in
    // the user's state folder, beside the log ($XDG_STATE_HOME/Torvane or
    // ~/.local/state/Torvane, made or closed for the user alone), with a
    // warning in the log (torvane.cycle). Empty, with a warning, when that
    // folder cannot be the user's alone either (then no copy is refused).
    // On Windows the user's own %LOCALAPPDATA%\Torvane.
    static QString defaultLockPath();

    static uint currentUser();

    // The lock file's path; empty when there is none.
    const QString& path() const { return m_path; }

    // True when this process holds the lock.
    bool held() const { return m_held != nullptr; }

private:
    class Held; // the system's hold on the file, while this process has it

    QString m_path;
    uint m_user;
    std::unique_ptr<Held> m_held;
};

} // namespace torvane::platform
