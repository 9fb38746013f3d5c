// The message a refused second copy sends to the copy that runs, over a real
// local channel in a private folder.
#include "tests/platform/instance/FrontRequestFixture.h"

#include <QByteArray>

namespace {

using namespace torvane::platform;
using torvane::testing::FrontRequestTest;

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

TEST_F(FrontRequestTest, WithoutARunningCopyTheRequestIsNotTaken)
{
    EXPECT_FALSE(SendFrontRequest(m_socket));
    EXPECT_FALSE(SendFrontRequest(QString()));
}

} // namespace
