// The message a refused second copy sends to the copy that runs, over a real
// local socket in a private folder.
#include "platform/instance/FrontRequest.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

using namespace torvane::platform;

// sendBytes connects as any program of the user's may, writes bytes and
// goes; true when it could connect. The listener may close a connection that
// sends more than the message before all of it is written.
#ifdef _WIN32
bool sendBytes(const QString& name, const QByteArray& bytes)
{
    const QString path = QStringLiteral("\\\\.\\pipe\\") + name;
    const auto* wide = reinterpret_cast<const wchar_t*>(path.utf16());
    HANDLE pipe = INVALID_HANDLE_VALUE;
    for (int tries = 0; pipe == INVALID_HANDLE_VALUE && tries < 50; ++tries) {
        pipe = CreateFileW(wide, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (pipe == INVALID_HANDLE_VALUE && (GetLastError() != ERROR_PIPE_BUSY || !WaitNamedPipeW(wide, 2000)))
            Sleep(20);
    }
    if (pipe == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    if (!bytes.isEmpty())
        WriteFile(pipe, bytes.constData(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(pipe);
    return true;
}
#else
// A connection to the socket, or -1.
int connectTo(const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

bool sendBytes(const QString& path, const QByteArray& bytes)
{
    const int fd = connectTo(path);
    if (fd < 0)
        return false;
    if (!bytes.isEmpty())
        ::send(fd, bytes.constData(), std::size_t(bytes.size()), MSG_NOSIGNAL);
    ::close(fd);
    return true;
}

int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}
#endif

class FrontRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_socket = FrontRequestSocketPath(m_folder.filePath(QStringLiteral("torvane.lock")));
    }

    // Lets the listener run until it has seen count requests, or a deadline.
    bool waitForRequests(int count)
    {
        QDeadlineTimer deadline(10000);
        while (m_requests < count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return m_requests == count;
    }

    // Runs send on a thread of its own, as a second copy is a process of its
    // own, while the listener's thread goes on (on Windows a pipe's writer
    // waits for its reader). Its result.
    bool sendAside(const std::function<bool()>& send)
    {
        std::atomic<int> result{-1};
        std::thread sender([&] { result = send() ? 1 : 0; });
        QDeadlineTimer deadline(15000);
        while (result < 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        sender.join();
        return result == 1;
    }

    bool sendRequest()
    {
        return sendAside([this] { return SendFrontRequest(m_socket); });
    }

    bool sendRaw(const QByteArray& bytes)
    {
        return sendAside([&] { return sendBytes(m_socket, bytes); });
    }

    QTemporaryDir m_folder;
    QString m_socket;
    int m_requests = 0;
    FrontRequestListener m_listener{[this] { ++m_requests; }};
};

#ifdef _WIN32
// A named pipe: one name for each lock's place, so each user has their own.
TEST_F(FrontRequestTest, ThePipeIsNamedAfterTheLock)
{
    EXPECT_TRUE(m_socket.startsWith(QStringLiteral("torvane-"))) << m_socket.toStdString();
    EXPECT_FALSE(m_socket.contains(u'\\') || m_socket.contains(u'/'));
    EXPECT_EQ(m_socket, FrontRequestSocketPath(m_folder.filePath(QStringLiteral("torvane.lock"))));
    EXPECT_NE(m_socket, FrontRequestSocketPath(m_folder.filePath(QStringLiteral("other/torvane.lock"))));
    EXPECT_EQ(FrontRequestSocketPath(QString()), QString());
    EXPECT_TRUE(m_listener.listen(m_socket));
}

// A pipe of that name made before the program's (by anyone) is never joined:
// the program does without the message rather than listen on a pipe another
// may be reading.
TEST_F(FrontRequestTest, APipeMadeBeforeItsOwnIsNeverJoined)
{
    const QString path = QStringLiteral("\\\\.\\pipe\\") + m_socket;
    const HANDLE squatter = CreateNamedPipeW(reinterpret_cast<const wchar_t*>(path.utf16()), PIPE_ACCESS_INBOUND,
                                             PIPE_TYPE_BYTE, PIPE_UNLIMITED_INSTANCES, 0, 512, 0, nullptr);
    ASSERT_NE(squatter, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(m_listener.listen(m_socket));
    CloseHandle(squatter);
    EXPECT_TRUE(m_listener.listen(m_socket));
    EXPECT_TRUE(sendRequest());
    EXPECT_TRUE(waitForRequests(1));
}
#else
TEST_F(FrontRequestTest, TheSocketLiesBesideTheLockAndOnlyItsUserMayUseIt)
{
    EXPECT_EQ(m_socket, m_folder.filePath(QStringLiteral("torvane.socket")));
    EXPECT_EQ(FrontRequestSocketPath(QString()), QString());
    ASSERT_TRUE(m_listener.listen(m_socket));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    EXPECT_FALSE(QFileInfo(m_socket).permissions() & others);
}
#endif

TEST_F(FrontRequestTest, EachRequestReachesTheRunningCopy)
{
    ASSERT_TRUE(m_listener.listen(m_socket));
    EXPECT_TRUE(sendRequest());
    EXPECT_TRUE(waitForRequests(1));
    EXPECT_TRUE(sendRequest());
    EXPECT_TRUE(waitForRequests(2));
}

TEST_F(FrontRequestTest, AnythingButTheOneMessageChangesNothing)
{
    ASSERT_TRUE(m_listener.listen(m_socket));
    const QByteArray others[] = {
        QByteArray(), // connects and goes
        QByteArrayLiteral("torvane show-window"), // cut short
        QByteArrayLiteral("torvane show-window\nmore"), // more than the message
        QByteArrayLiteral("torvane quit\n"),
        QByteArray(4096, 'x'),
    };
    for (const QByteArray& bytes : others)
        EXPECT_TRUE(sendRaw(bytes)) << bytes.size() << " bytes";
    // A request sent after them is the only one that counts.
    ASSERT_TRUE(sendRequest());
    EXPECT_TRUE(waitForRequests(1));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_EQ(m_requests, 1);
}

#ifndef _WIN32 // a pipe goes with the process that made it
TEST_F(FrontRequestTest, ASocketACopyLeftBehindIsReplaced)
{
    QFile leftover(m_socket);
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    ASSERT_TRUE(m_listener.listen(m_socket));
    EXPECT_TRUE(sendRequest());
    EXPECT_TRUE(waitForRequests(1));
}
#endif

#ifndef _WIN32
// Connections that send nothing, more than are served at once: the listener
// holds no more of them than that, and a request behind them still arrives
// once they have had their time.
TEST_F(FrontRequestTest, IdleConnectionsDelayARequestButNeverStopIt)
{
    ASSERT_TRUE(m_listener.listen(m_socket));
    const int before = openDescriptors();
    std::vector<int> idle;
    for (int i = 0; i < FrontRequestListener::MaxPeers + 4; ++i)
        idle.push_back(connectTo(m_socket));
    for (int fd : idle)
        ASSERT_GE(fd, 0);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    const int accepted = openDescriptors() - before - int(idle.size());
    EXPECT_LE(accepted, FrontRequestListener::MaxPeers);
    EXPECT_GT(accepted, 0);

    EXPECT_TRUE(sendRequest());
    EXPECT_TRUE(waitForRequests(1));
    for (int fd : idle)
        ::close(fd);
}

// No descriptor left when a second copy calls: the listener says so once,
// and takes the call once it can, at the same socket.
TEST_F(FrontRequestTest, TheListenerOutlivesRunningOutOfDescriptors)
{
    ASSERT_TRUE(m_listener.listen(m_socket));
    QStringList logged;
    static QStringList* s_logged = nullptr;
    s_logged = &logged;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { s_logged->append(message); });

    const int caller = connectTo(m_socket);
    ASSERT_GE(caller, 0);
    // The undefined-behaviour sanitizer checks an object's type through a
    // pipe the first time it meets the type; with no descriptor left that
    // check fails. So each type the listener uses then is met here first.
    {
        QSocketNotifier notifier(caller, QSocketNotifier::Read);
        notifier.setEnabled(false);
        QTimer timer;
        timer.start(1000);
        timer.stop();
        qCWarning(torvane::platform::log::cycle) << "before the descriptors run out:" << std::strerror(EMFILE);
        logged.clear();
    }
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = rlim_t(openDescriptors() + 8);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> filler;
    for (int fd = ::dup(caller); fd >= 0; fd = ::dup(caller))
        filler.push_back(fd);
    ASSERT_EQ(::send(caller, FrontRequestMessage.constData(), std::size_t(FrontRequestMessage.size()), MSG_NOSIGNAL),
              FrontRequestMessage.size());
    QDeadlineTimer deadline(5000);
    while (logged.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
    for (int fd : filler)
        ::close(fd);
    setrlimit(RLIMIT_NOFILE, &saved);

    EXPECT_TRUE(waitForRequests(1));
    qInstallMessageHandler(previous);
    ::close(caller);
    ASSERT_EQ(logged.size(), 1) << logged.join(u'\n').toStdString();
    EXPECT_TRUE(logged.constFirst().contains(QStringLiteral("could not be taken")))
        << logged.constFirst().toStdString();
    EXPECT_TRUE(QFileInfo::exists(m_socket));
    EXPECT_TRUE(sendRequest());
    EXPECT_TRUE(waitForRequests(2));
}
#endif

TEST_F(FrontRequestTest, WithoutARunningCopyTheRequestIsNotTaken)
{
    EXPECT_FALSE(SendFrontRequest(m_socket));
    EXPECT_FALSE(SendFrontRequest(QString()));
}

} // namespace
