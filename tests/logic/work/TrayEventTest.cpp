#include "logic/work/TrayEvent.h"

#include <gtest/gtest.h>

namespace {

using namespace torvane;

TEST(WorkWindowTray, OnlyTheLeftButtonsReleaseRestoresTheWindow)
{
    namespace TrayEvent = logic::work::TrayEvent;
    const struct {
        int code;
        bool restores;
    } cases[] = {
        {TrayEvent::MouseMove, false},
        {TrayEvent::LeftButtonDown, false},
        {TrayEvent::LeftButtonUp, true},
        {TrayEvent::LeftDoubleClick, false},
        {TrayEvent::RightButtonDown, false},
        {TrayEvent::RightButtonUp, false},
        {TrayEvent::RightDoubleClick, false},
        {519, false},
        {520, false},
        {0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(logic::work::RestoresWindow(c.code), c.restores) << "code " << c.code;
    EXPECT_EQ(TrayEvent::LeftButtonUp, 514);
}

TEST(WorkWindowTray, ActivationsMapToEventCodesAndOnlyAClickRestores)
{
    using logic::work::TrayActivation;
    const struct {
        TrayActivation activation;
        int code;
        bool restores;
    } cases[] = {
        {TrayActivation::Trigger, 514, true},  {TrayActivation::DoubleClick, 515, false},
        {TrayActivation::Context, 517, false}, {TrayActivation::MiddleClick, 520, false},
        {TrayActivation::Unknown, 512, false},
    };
    for (const auto& c : cases) {
        const int code = logic::work::TrayEventCode(c.activation);
        EXPECT_EQ(code, c.code) << "activation " << int(c.activation);
        EXPECT_EQ(logic::work::RestoresWindow(code), c.restores) << "activation " << int(c.activation);
    }
}

TEST(WorkWindowTray, OnlyAMinimisedWindowIsHiddenAndOnlyWhereThereIsANotificationArea)
{
    EXPECT_TRUE(logic::work::HidesWhenMinimised(true, true));
    EXPECT_FALSE(logic::work::HidesWhenMinimised(true, false));
    EXPECT_FALSE(logic::work::HidesWhenMinimised(false, true));
    EXPECT_FALSE(logic::work::HidesWhenMinimised(false, false));
}

} // namespace
