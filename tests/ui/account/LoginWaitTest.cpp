// The login window against a stand-in service that is slow to answer the
// version request: what the user sees during the wait.
#include "ui/account/LoginWindow.h"

#include "devserver/DevServer.h"
#include "platform/qtcore/FetchWait.h"
#include "platform/qtcore/SystemClock.h"
#include "tests/support/FakeAccountMemory.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/OnScreen.h"

#include "tests/support/QStringPrinter.h"
#include "tests/support/SystemServices.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>

namespace {

using namespace torvane;
using namespace std::chrono_literals;

TEST(LoginWindowWait, ShowsThatItChecksTheVersionWhileTheServiceIsSlow)
{
    devserver::DevServer server;
    ASSERT_TRUE(server.start()) << "the stand-in service could not bind 127.0.0.1";
    platform::SystemClock clock;
    torvane::testing::FakeDialogs dialogs;
    service::Catalogue catalogue(QString::fromStdString(server.serviceRoot()),
                                 QString::fromStdString(server.searchRoot()), clock);
    service::Session session;
    QStringList log;
    // Gives an account whose RemUser is unchecked: the attempt forgets it.
    torvane::testing::FakeAccountMemory memory(log, {QStringLiteral("demo01"), QStringLiteral("demo01pass"), 0});
    ui::account::LoginWindow window(catalogue, session, dialogs, clock, torvane::testing::SystemWindowFetch(), memory,
                                    {[&] { log << QStringLiteral("signed in"); }});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* stateLab = window.findChild<QLabel*>(QStringLiteral("StateLab"));
    auto* denglu = window.findChild<QPushButton*>(QStringLiteral("Denglu"));
    ASSERT_TRUE(stateLab && denglu);

    // Held by the service until the test has looked.
    server.scriptNext(devserver::Endpoint::Version, devserver::Scripted::held("1.0.1.120704"));

    // A screenshot during the wait (also saved as login-wait.png in
    // the folder TORVANE_SCREENSHOTS names, when it is set).
    struct {
        bool waiting = false;
        QString text;
        QImage shown, painted;
    } during;
    // Once the request is at the service and the screen shows the status
    // (or after 20 s, when it never does), inside the wait.
    QTimer look;
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&look, &QTimer::timeout, &window, [&] {
        if (waited.elapsed() < 20000
            && (server.count(devserver::Endpoint::Version) == 0
                || torvane::testing::redPixels(torvane::testing::screenPixels(stateLab)) <= 50))
            return;
        look.stop();
        during.waiting = platform::FetchWait::active();
        during.text = stateLab->text();
        during.shown = torvane::testing::screenPixels(stateLab);
        during.painted = torvane::testing::paintedPixels(stateLab);
        if (const QByteArray dir = qgetenv("TORVANE_SCREENSHOTS"); !dir.isEmpty())
            torvane::testing::screenPixels(&window).save(QString::fromLocal8Bit(dir)
                                                         + QStringLiteral("/login-wait.png"));
        server.release();
    });
    look.start(20);
    QTest::mouseClick(denglu, Qt::LeftButton);

    ASSERT_TRUE(during.waiting);
    EXPECT_EQ(during.text, QStringLiteral("检查新版本，稍等！"));
    // The screen shows the status in red, exactly as the window paints it now.
    EXPECT_GT(torvane::testing::redPixels(during.shown), 50);
    EXPECT_EQ(torvane::testing::differingPixels(during.shown, during.painted), 0);
    // The attempt then went on as usual.
    EXPECT_EQ(log, (QStringList{"forget", "signed in"}));
    EXPECT_EQ(server.count(devserver::Endpoint::Login), 1u);
}

} // namespace
