// The Qt Network fetch off the user-interface thread: WaitingFetch calls it
// from a worker thread of its own, a new one for every request.
#include "platform/qtnetwork/QtNetworkFetch.h"

#include "platform/qt/WaitingFetch.h"
#include "tests/platform/fetch/LoopbackServer.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using torvane::platform::QtNetworkFetch;
using torvane::platform::WaitingFetch;
using torvane::testing::LoopbackServer;

// Gives each test its own echoing server. gtest builds a new fixture object per test, so no port
// or request carries over.
class QtNetworkFetchThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(QCoreApplication::instance(), nullptr) << "the test needs the application object of its main()";
        // "/say?text=..." answers text.
        m_server.http().Get("/say", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_param_value("text"), "text/plain");
        });
        // The route is added before this call, since start() begins to listen. start() reports
        // failure with ASSERT, which returns from start() alone; the wrapper stops SetUp too, and
        // gtest then skips the test body.
        ASSERT_NO_FATAL_FAILURE(m_server.start());
    }

    // text goes into the query as it stands, so the caller percent-encodes it: 0%7Cx comes back
    // from the server as 0|x.
    QString say(const QString& text) const { return m_server.url(QStringLiteral("/say?text=") + text); }

    LoopbackServer m_server;
};

TEST_F(QtNetworkFetchThreadTest, OneFetchServesTwoWorkerThreadsInTurn)
{
    QtNetworkFetch fetch(60s);
    for (const QString& text : {QStringLiteral("first"), QStringLiteral("second")}) {
        SCOPED_TRACE(text.toStdString());
        QString reply;
        bool offTheMainThread = false;
        // The main thread blocks in join(): the worker's request runs in the
        // worker's own event loop, with nothing of the main thread's.
        std::thread worker([&] {
            // The worker stores its results and leaves the checks to the main thread; join()
            // orders these writes before the reads there.
            offTheMainThread = QThread::currentThread() != QCoreApplication::instance()->thread();
            reply = fetch.openUrl(say(text));
        });
        worker.join();
        EXPECT_TRUE(offTheMainThread);
        EXPECT_EQ(reply, text);
    }
    // And the same object on the main thread afterwards.
    EXPECT_EQ(fetch.openUrl(say(QStringLiteral("main"))), QStringLiteral("main"));
}

TEST_F(QtNetworkFetchThreadTest, WaitingFetchRunsItTwiceInARow)
{
    ASSERT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    WaitingFetch fetch(std::make_unique<QtNetworkFetch>(60s));
    EXPECT_EQ(fetch.openUrl(say(QStringLiteral("3"))), QStringLiteral("3"));
    EXPECT_EQ(fetch.openUrl(say(QStringLiteral("0%7Cx"))), QStringLiteral("0|x"));
}

TEST_F(QtNetworkFetchThreadTest, TimeOutOnAWorkerThreadLeavesTheFetchUsable)
{
    LoopbackServer silent;
    std::mutex mutex;
    std::condition_variable release;
    bool released = false;
    silent.http().Get("/silent", [&](const httplib::Request&, httplib::Response& res) {
        std::unique_lock lock(mutex);
        // Holds the answer back until the test sets released. The 60 s bound ends the wait even if
        // that never happens.
        release.wait_for(lock, 60s, [&] { return released; });
        res.set_content("late", "text/plain");
    });
    ASSERT_NO_FATAL_FAILURE(silent.start());

    QtNetworkFetch fetch(300ms);
    // Differs from the expected empty string, so the check after join() also shows that openUrl
    // returned and its result was stored.
    QString reply = QStringLiteral("not yet");
    std::thread worker([&] { reply = fetch.openUrl(silent.url(QStringLiteral("/silent"))); });
    worker.join();
    EXPECT_EQ(reply, QString());

    // The same fetch object on another new thread, against the server that answers; the 300 ms
    // limit still applies.
    std::thread next([&] { reply = fetch.openUrl(say(QStringLiteral("3"))); });
    next.join();
    EXPECT_EQ(reply, QStringLiteral("3"));

    {
        // The flag changes under the mutex, so the handler cannot test it, miss the notify and
        // then wait out its 60 s.
        std::lock_guard lock(mutex);
        released = true;
    }
    release.notify_all();
}

} // namespace
