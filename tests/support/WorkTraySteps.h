#pragma once

// The work window and its icon as the tray tests drive them, whatever
// notification area the test gives it (one of its own, or the desktop's on
// the session bus): the window on a session whose service cannot be reached,
// what the program's end saw, and the steps the user takes that every such
// test takes the same way.
#include "logic/work/WorkCycle.h"
#include "platform/qtcore/SystemClock.h"
#include "service/Catalogue.h"
#include "service/Session.h"
#include "tests/support/FakeDialogs.h"
#include "ui/work/WorkWindow.h"

#include <gtest/gtest.h>

#include <QSystemTrayIcon>
#include <QTest>

#include <functional>
#include <memory>

namespace torvane::testing {

class WorkTraySteps : public ::testing::Test {
protected:
    // The window, its icon on the notification area that services give.
    void makeWindowOn(ui::work::WorkWindowServices services)
    {
        window = std::make_unique<ui::work::WorkWindow>(session, catalogue, QStringLiteral("http://127.0.0.1:9/site/"),
                                                        dialogs, std::move(services), [this] { endProgram(); });
    }

    // The window goes before what its icon uses.
    void TearDown() override { window.reset(); }

    QSystemTrayIcon* icon() const { return window->findChild<QSystemTrayIcon*>(QStringLiteral("TrayIcon")); }

    // The window shown, then minimised by the user into the notification area.
    ::testing::AssertionResult showThenMinimise()
    {
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return ::testing::AssertionFailure() << "the window never showed";
        window->showMinimized();
        if (!QTest::qWaitFor([&] { return !window->isVisible(); }, 5000))
            return ::testing::AssertionFailure() << "the window never hid";
        return ::testing::AssertionSuccess();
    }

    // The user closes the shown window and answers No: the program goes on
    // and the icon stays (iconThere says whether it is there). Closed again
    // and answered Yes, the program ends, its icon hidden first.
    void closeAnsweringNoThenYes(const std::function<bool()>& iconThere)
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        dialogs.setNextAnswer(platform::Dialogs::Answer::No);
        window->close();
        EXPECT_TRUE(iconThere());

        dialogs.setNextAnswer(platform::Dialogs::Answer::Yes);
        window->close();
        EXPECT_EQ(programEnds, 1);
        EXPECT_FALSE(trayShownAtEnd);
    }

    // Once the notification area has gone, the hidden window comes back, and
    // minimising it keeps it in the taskbar.
    void expectTheWindowBackAndKeptInTheTaskbar()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, 5000)) << "the window stayed stranded";
        window->showMinimized();
        QTest::qWait(200);
        EXPECT_TRUE(window->isVisible());
    }

    // A run ends while the window is in view; then, with the window
    // minimised, a run reads its account and ends on the invalid account.
    void endRunsInViewThenOutOfView()
    {
        namespace WorkText = logic::work::WorkText;
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->setPBarText(WorkText::Success);

        ASSERT_TRUE(showThenMinimise());
        window->setPBarText(WorkText::Reading);
        window->setPBarText(WorkText::InvalidAccount);
    }

    platform::SystemClock clock;
    service::Catalogue catalogue{QStringLiteral("http://127.0.0.1:9/"), QStringLiteral("http://127.0.0.1:9/search/"),
                                 clock};
    service::Session session{QStringLiteral("demo01"), QStringLiteral("demo01pass")};
    FakeDialogs dialogs;
    int programEnds = 0;
    bool trayShownAtEnd = true;
    std::unique_ptr<ui::work::WorkWindow> window;

private:
    void endProgram()
    {
        ++programEnds;
        trayShownAtEnd = icon()->isVisible();
    }
};

} // namespace torvane::testing
