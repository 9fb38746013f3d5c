#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>

#include <memory>

// The start-up check that keeps a second copy of the program from running.
namespace torvane::app {

// The whole command-line text after the program's name, as one text: the
// arguments joined by single spaces; empty without arguments.
QString CommandLineText(const QStringList& arguments);

// A copy is refused when another copy of the same user runs and its command
// line is not exactly "r" (case-sensitive, nothing before or after it).
bool IsRefused(bool previousInstanceRunning, const QString& commandLineText);

// The texts of the refusal message box.
inline const QString RefusalText = QStringLiteral("Torvane已经在运行，不能重复运行！");
inline const QString RefusalTitle = QStringLiteral("提示");

// Tells whether a previous instance of this program runs for this user: a
// lock file held for the whole life of the process. A lock left behind by a
// killed process does not count.
class InstanceLock {
public:
    // lockPath empty: "torvane.lock" in the user's runtime folder.
    explicit InstanceLock(QString lockPath = {});

    // Takes the lock if it is free. True when another live process holds it.
    bool previousInstanceRunning();

    static QString defaultLockPath();

private:
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace torvane::app
