// The message a refused second copy sends to the copy that runs, over a real
// local socket in a private folder.
#include "app/FrontRequest.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <thread>

namespace {

using namespace torvane::app;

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

    bool sendRequest() { return sendAside([this] { return SendFrontRequest(m_socket); }); }

    bool sendRaw(const QByteArray& bytes)
    {
        return sendAside([&] {
            QLocalSocket socket;
            socket.connectToServer(m_socket);
            if (!socket.waitForConnected(2000))
                return false;
            socket.write(bytes);
            const bool written = bytes.isEmpty() || socket.waitForBytesWritten(2000);
            socket.disconnectFromServer();
            return written;
        });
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
        QByteArray(),                                   // connects and goes
        QByteArrayLiteral("torvane show-window"),        // cut short
        QByteArrayLiteral("torvane show-window\nmore"),  // more than the message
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

TEST_F(FrontRequestTest, WithoutARunningCopyTheRequestIsNotTaken)
{
    EXPECT_FALSE(SendFrontRequest(m_socket));
    EXPECT_FALSE(SendFrontRequest(QString()));
}

} // namespace
