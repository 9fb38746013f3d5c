// The work window's icon on the test session's own desktop, which has no
// notification area (Xvfb). Hiding to a notification area is covered by
// test_work_tray, and the desktop's own on the session bus by
// tests/platform/desktop.
#include "tests/support/WorkTraySteps.h"

#include "tests/support/SystemServices.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSystemTrayIcon>
#include <QTest>

namespace {

class SystemTrayTest : public torvane::testing::WorkTraySteps {
protected:
    void SetUp() override { makeWindowOn(torvane::testing::SystemWorkWindowServices()); }
};

// Hidden, the window could not be reached again (and a second copy is
// refused), so without a notification area it stays minimised in the taskbar.
TEST_F(SystemTrayTest, WithoutANotificationAreaMinimisingKeepsTheWindowInTheTaskbar)
{
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "this test needs a desktop without a notification area";
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMinimized());
}

} // namespace
