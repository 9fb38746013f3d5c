#pragma once

// torvane_lock_holder run as a process of its own, for the lock's tests.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace torvane::testing {

// A second process that takes the lock like a starting copy of the program.
class Holder {
public:
    // lockPath empty: the default path, in this process's environment.
    explicit Holder(const QString& lockPath)
    {
        m_process.start(QStringLiteral(LOCK_HOLDER), lockPath.isEmpty() ? QStringList() : QStringList{lockPath});
    }
    ~Holder() { release(); }

    QString answer()
    {
        if (!m_process.waitForStarted(10000) || !m_process.waitForReadyRead(10000))
            return QStringLiteral("no answer");
        return QString::fromLatin1(m_process.readLine()).trimmed();
    }
    void release()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        m_process.waitForFinished(10000);
    }
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }

private:
    QProcess m_process;
};

} // namespace torvane::testing
