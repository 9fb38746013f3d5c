#pragma once

// The windows of real programs started by a test on its display, found and
// driven through the X server with xdotool.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QThread>

namespace torvane::testing {

// The program's window titles.
inline const QString LoginTitle = QStringLiteral("搜索引擎逆向搜索利器");
inline const QString WorkTitle = QStringLiteral("Torvane");

// The memory map of process pid (/proc/PID/maps): which libraries it has loaded.
inline QByteArray memoryMap(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

// A copy of the built program, with the libraries beside it, in folder; its
// path, or empty when it cannot be made. A copy reads the Dud.ini beside
// itself, so the account a developer's own run of the built program
// remembered (./run) never reaches the test's login window.
inline QString copyOfTheProgram(const QString& executable, const QString& folder)
{
    const QFileInfo program(executable);
    const QDir built = program.absoluteDir();
    for (const QString& name : built.entryList({program.fileName(), QStringLiteral("*.so")}, QDir::Files))
        if (!QFile::copy(built.filePath(name), QDir(folder).filePath(name)))
            return {};
    return QDir(folder).filePath(program.fileName());
}

// Asks the program to end, and kills it when it has not within 10 s.
inline void endProgram(QProcess& p)
{
    p.terminate();
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(10000);
    }
}

// Runs xdotool on the test's display; its standard output, trimmed (empty
// when it fails or does not answer within 15 s).
inline QString xdotool(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    if (!p.waitForFinished(15000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The first visible window of process pid whose title (or with byClass, its
// WM_CLASS class) matches the whole of text, waiting up to timeoutMs for it;
// empty when there is none by then.
inline QString windowOf(qint64 pid, const QString& text, bool byClass = false, int timeoutMs = 30000)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const QString ids = xdotool({"search", "--all", "--onlyvisible", "--pid", QString::number(pid),
                                     byClass ? "--class" : "--name", "^" + text + "$"});
        if (!ids.isEmpty())
            return ids.split(u'\n').first();
        if (deadline.hasExpired())
            return {};
        QThread::msleep(100);
    }
}

} // namespace torvane::testing
