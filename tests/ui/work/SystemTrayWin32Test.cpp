// The work window's icon in Windows' taskbar, which always has its
// notification area. What the icon does on any notification area is covered
// by test_work_tray.
#include "tests/support/WorkTraySteps.h"

#include "tests/support/SystemServices.h"

#include <gtest/gtest.h>

#include <QSystemTrayIcon>

namespace {

class SystemTrayTest : public torvane::testing::WorkTraySteps {
protected:
    void SetUp() override { makeWindowOn(torvane::testing::SystemWorkWindowServices()); }
};

// Minimised, the window hides in the taskbar's notification area, and a
// click on the icon brings it back.
TEST_F(SystemTrayTest, MinimisingHidesTheWindowInTheTaskbarsNotificationArea)
{
    ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable()) << "Windows' taskbar has no notification area";
    ASSERT_TRUE(showThenMinimise());
    emit icon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
}

} // namespace
