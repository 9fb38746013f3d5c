// The running copy's Unix socket beside the lock: who may use it, what a
// copy left behind, idle connections and running out of descriptors.
#include "platform/Log.h"
#include "tests/platform/instance/FrontRequestFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace torvane::testing {

namespace {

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

} // namespace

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

namespace {

int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

using namespace torvane::platform;

TEST_F(FrontRequestTest, TheSocketLiesBesideTheLockAndOnlyItsUserMayUseIt)
{
    EXPECT_EQ(m_socket, m_folder.filePath(QStringLiteral("torvane.socket")));
    EXPECT_EQ(FrontRequestSocketPath(QString()), QString());
    ASSERT_TRUE(m_listener.listen(m_socket));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    EXPECT_FALSE(QFileInfo(m_socket).permissions() & others);
}

TEST_F(FrontRequestTest, ASocketACopyLeftBehindIsReplaced)
{
    QFile leftover(m_socket);
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    ASSERT_TRUE(m_listener.listen(m_socket));
    EXPECT_TRUE(sendRequest());
    EXPECT_TRUE(waitForRequests(1));
}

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
} // namespace

} // namespace torvane::testing
