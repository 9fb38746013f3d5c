// The work window's icon and what it does with the window, on a desktop of
// the test's own: a notification area that the test puts there or takes
// away (and that says so when it goes, or never does, like Windows' taskbar
// and the X11 system tray), and notifications that it keeps. The desktop's
// own notification area on the session bus is tested in tests/platform/desktop.
#include "tests/support/WorkTraySteps.h"

#include "platform/Notifier.h"
#include "platform/TrayArea.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SystemServices.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

using namespace torvane;
using platform::Dialogs;

// The notification area as the test sets it.
struct Desktop {
    bool trayAvailable = true;
    bool saysWhenGone = true;
    QPointer<QObject> goneContext;
    std::function<void()> gone;
    // What was said on the desktop: summary and body.
    QList<QStringList> notices;

    // The notification area goes away, and says so if it does.
    void trayGoes()
    {
        trayAvailable = false;
        if (gone && goneContext)
            gone();
    }
};

class FakeTrayArea final : public platform::TrayArea {
public:
    explicit FakeTrayArea(Desktop& desktop) : m_desktop(desktop) {}

    bool available() override { return m_desktop.trayAvailable; }
    bool watchGone(QObject* context, std::function<void()> gone) override
    {
        if (!m_desktop.saysWhenGone)
            return false;
        m_desktop.goneContext = context;
        m_desktop.gone = std::move(gone);
        return true;
    }

private:
    Desktop& m_desktop;
};

class FakeNotifier final : public platform::Notifier {
public:
    explicit FakeNotifier(Desktop& desktop) : m_desktop(desktop) {}

    bool notify(const QString& summary, const QString& body) override
    {
        m_desktop.notices << QStringList{summary, body};
        return true;
    }

private:
    Desktop& m_desktop;
};

class WorkTrayTest : public torvane::testing::WorkTraySteps {
protected:
    // The window on the desktop as the test has set it so far.
    void makeWindow()
    {
        ui::work::WorkWindowServices services{
            torvane::testing::SystemWindowFetch(),
            {[this] { return std::make_unique<FakeTrayArea>(desktop); },
             [this](QSystemTrayIcon*) { return std::make_unique<FakeNotifier>(desktop); }}};
        makeWindowOn(std::move(services));
    }

    void SetUp() override { makeWindow(); }

    Desktop desktop;
};

TEST_F(WorkTrayTest, MinimisingHidesTheWindowAndOnlyAClickOnTheIconBringsItBack)
{
    ASSERT_TRUE(showThenMinimise());

    // The right button (context menu) and the middle button do nothing.
    emit icon()->activated(QSystemTrayIcon::Context);
    emit icon()->activated(QSystemTrayIcon::MiddleClick);
    EXPECT_FALSE(window->isVisible());

    emit icon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
}

TEST_F(WorkTrayTest, ConfirmedCloseTakesTheIconOutOfTheNotificationAreaFirst)
{
    ASSERT_NO_FATAL_FAILURE(closeAnsweringNoThenYes([&] { return icon()->isVisible(); }));
    EXPECT_FALSE(icon()->isVisible());
}

// What Wayland does: the window is asked to minimise, and nothing ever
// reports it minimised.
TEST_F(WorkTrayTest, AMinimiseRequestTheDesktopNeverConfirmsStillHidesTheWindow)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->windowHandle()->setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));

    emit icon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
}

TEST_F(WorkTrayTest, WhenTheNotificationAreaGoesTheHiddenWindowComesBack)
{
    ASSERT_TRUE(showThenMinimise());
    desktop.trayGoes();
    expectTheWindowBackAndKeptInTheTaskbar();
}

// A notification area that never says when it goes (Windows' taskbar, which
// Explorer may restart; the X11 system tray) is looked for while the window
// hides in it.
TEST_F(WorkTrayTest, WhenANotificationAreaThatNeverSaysSoGoesTheHiddenWindowComesBack)
{
    window.reset();
    desktop.saysWhenGone = false;
    makeWindow();
    ASSERT_TRUE(showThenMinimise());

    desktop.trayGoes();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, 10000)) << "the window stayed stranded";
}

// Hidden, the window could not be reached again (and a second copy is
// refused), so without a notification area it stays minimised in the taskbar.
TEST_F(WorkTrayTest, WithoutANotificationAreaMinimisingKeepsTheWindowInTheTaskbar)
{
    desktop.trayAvailable = false;
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->showMinimized();
    QTest::qWait(200);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMinimized());
}

TEST_F(WorkTrayTest, TheIconsMenuShowsTheWindowAndQuitsThroughTheCloseRequest)
{
    QMenu* menu = window->tray().menu();
    ASSERT_EQ(menu->actions().size(), 2);
    QAction* showWindow = menu->actions().at(0);
    QAction* quit = menu->actions().at(1);
    EXPECT_EQ(showWindow->text(), QStringLiteral("显示主窗口"));
    EXPECT_EQ(quit->text(), QStringLiteral("退出"));

    ASSERT_TRUE(showThenMinimise());
    showWindow->trigger();
    EXPECT_TRUE(window->isVisible());

    // A run keeps the program going: 退出 says so, as the close button does.
    window->findChild<QPushButton*>(QStringLiteral("StartBtn"))->click();
    quit->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("请先停止工作再退出！"));
    EXPECT_EQ(programEnds, 0);

    window->findChild<QPushButton*>(QStringLiteral("StopBtn"))->click();
    dialogs.setNextAnswer(Dialogs::Answer::Yes);
    quit->trigger();
    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(trayShownAtEnd);
}

TEST_F(WorkTrayTest, ARunsEndIsSaidOnTheDesktopOnlyWhileTheWindowIsOutOfView)
{
    ASSERT_NO_FATAL_FAILURE(endRunsInViewThenOutOfView());
    EXPECT_EQ(desktop.notices,
              (QList<QStringList>{{QStringLiteral("Torvane"), logic::work::WorkText::InvalidAccount}}));
}

} // namespace
