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

    void sendRaw(const QByteArray& bytes)
    {
        QLocalSocket socket;
        socket.connectToServer(m_socket);
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(bytes);
        ASSERT_TRUE(bytes.isEmpty() || socket.waitForBytesWritten(2000));
        socket.disconnectFromServer();
    }

    QTemporaryDir m_folder;
    QString m_socket;
    int m_requests = 0;
    FrontRequestListener m_listener{[this] { ++m_requests; }};
};

TEST_F(FrontRequestTest, TheSocketLiesBesideTheLockAndOnlyItsUserMayUseIt)
{
    EXPECT_EQ(m_socket, m_folder.filePath(QStringLiteral("torvane.socket")));
    EXPECT_EQ(FrontRequestSocketPath(QString()), QString());
    ASSERT_TRUE(m_listener.listen(m_socket));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                    | QFile::WriteOther | QFile::ExeOther;
    EXPECT_FALSE(QFileInfo(m_socket).permissions() & others);
}

TEST_F(FrontRequestTest, EachRequestReachesTheRunningCopy)
{
    ASSERT_TRUE(m_listener.listen(m_socket));
    EXPECT_TRUE(SendFrontRequest(m_socket));
    EXPECT_TRUE(waitForRequests(1));
    EXPECT_TRUE(SendFrontRequest(m_socket));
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
        sendRaw(bytes);
    // A request sent after them is the only one that counts.
    ASSERT_TRUE(SendFrontRequest(m_socket));
    EXPECT_TRUE(waitForRequests(1));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_EQ(m_requests, 1);
}

TEST_F(FrontRequestTest, ASocketACopyLeftBehindIsReplaced)
{
    QFile leftover(m_socket);
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    ASSERT_TRUE(m_listener.listen(m_socket));
    EXPECT_TRUE(SendFrontRequest(m_socket));
    EXPECT_TRUE(waitForRequests(1));
}

TEST_F(FrontRequestTest, WithoutARunningCopyTheRequestIsNotTaken)
{
    EXPECT_FALSE(SendFrontRequest(m_socket));
    EXPECT_FALSE(SendFrontRequest(QString()));
}

} // namespace
