#include "platform/Twips.h"
#include "tests/support/FakeDialogs.h"
#include "ui/work/CloseRequest.h"
#include "ui/work/TrayEvent.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <stdexcept>


namespace {

using namespace torvane;
using platform::Dialogs;
using torvane::testing::FakeDialogs;
using ui::work::HandleCloseRequest;
namespace CloseText = ui::work::CloseText;

// --- placement ----------------------------------------------------------------

TEST(WorkWindowPlacement, CentresTheDesignedSizeOnTheScreen)
{
    struct Case {
        int widthPx, heightPx;
        double dpi;
        int left, top;
    };
    const Case cases[] = {
        {1024, 768, 96, 1305, 1260},
        {1280, 1024, 96, 3225, 3180},
        {1920, 1080, 96, 8025, 3600},
        {800, 600, 96, -375, 0},
        {1280, 960, 120, 1305, 1260}, // 120 DPI: 12 twips a pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.widthPx) + "x" + std::to_string(c.heightPx) + " at " + std::to_string(c.dpi));
        namespace twips = platform::twips;
        const QSize screen(twips::fromPixels(c.widthPx, c.dpi), twips::fromPixels(c.heightPx, c.dpi));
        EXPECT_EQ(twips::centredOrigin(screen, QSize(12750, 9000)), QPoint(c.left, c.top));
    }
}

// --- notification-area icon ---------------------------------------------------

TEST(WorkWindowTray, OnlyTheLeftButtonsReleaseRestoresTheWindow)
{
    namespace TrayEvent = ui::work::TrayEvent;
    const struct {
        int code;
        bool restores;
    } cases[] = {
        {TrayEvent::MouseMove, false},        {TrayEvent::LeftButtonDown, false},
        {TrayEvent::LeftButtonUp, true},      {TrayEvent::LeftDoubleClick, false},
        {TrayEvent::RightButtonDown, false},  {TrayEvent::RightButtonUp, false},
        {TrayEvent::RightDoubleClick, false}, {519, false},
        {520, false},                         {0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::work::RestoresWindow(c.code), c.restores) << "code " << c.code;
    EXPECT_EQ(TrayEvent::LeftButtonUp, 514);
}

// --- close request ---------------------------------------------------------------

struct CloseRig {
    FakeDialogs dialogs;
    QStringList steps;
    std::function<void()> removeTrayIcon = [this] { steps << QStringLiteral("remove icon"); };
    std::function<void()> endProgram = [this] { steps << QStringLiteral("end program"); };

    bool close(bool startBtnEnabled) { return HandleCloseRequest(startBtnEnabled, dialogs, removeTrayIcon, endProgram); }
};

TEST(WorkWindowClose, WhileWorkRunsTheCloseIsRefused)
{
    CloseRig r;
    r.dialogs.setNextAnswer(Dialogs::Answer::Yes); // never asked
    EXPECT_TRUE(r.close(false));
    ASSERT_EQ(r.dialogs.shown.size(), 1);
    EXPECT_EQ(r.dialogs.shown[0].text, QStringLiteral("请先停止工作再退出！"));
    EXPECT_EQ(r.dialogs.shown[0].buttons, Dialogs::Buttons::Ok);
    EXPECT_EQ(r.dialogs.shown[0].title, QStringLiteral("Torvane"));
    EXPECT_TRUE(r.steps.isEmpty());
}

TEST(WorkWindowClose, AtRestTheUserIsAskedAndNoKeepsTheWindowAndIcon)
{
    CloseRig r;
    r.dialogs.setNextAnswer(Dialogs::Answer::No);
    EXPECT_TRUE(r.close(true));
    ASSERT_EQ(r.dialogs.shown.size(), 1);
    EXPECT_EQ(r.dialogs.shown[0].text, QStringLiteral("确定退出吗？"));
    EXPECT_EQ(r.dialogs.shown[0].buttons, Dialogs::Buttons::YesNo);
    EXPECT_EQ(r.dialogs.shown[0].title, QStringLiteral("退出"));
    EXPECT_TRUE(r.steps.isEmpty());
}

TEST(WorkWindowClose, YesRemovesTheIconBeforeTheProgramEnds)
{
    CloseRig r;
    r.dialogs.setNextAnswer(Dialogs::Answer::Yes);
    EXPECT_FALSE(r.close(true));
    EXPECT_EQ(r.steps, (QStringList{QStringLiteral("remove icon"), QStringLiteral("end program")}));
}

TEST(WorkWindowClose, AFailingStepIsSkipped)
{
    CloseRig r;
    r.dialogs.setNextAnswer(Dialogs::Answer::Yes);
    r.removeTrayIcon = [] { throw std::runtime_error("no notification area"); };
    EXPECT_FALSE(r.close(true));
    EXPECT_EQ(r.steps, QStringList{QStringLiteral("end program")});
}

TEST(WorkWindowClose, AQuestionThatCannotBeAskedKeepsTheWindow)
{
    class BrokenDialogs final : public Dialogs {
    public:
        Answer show(const Message&) override { throw std::runtime_error("no message box"); }
    } broken;
    QStringList steps;
    const auto record = [&](const char* step) { return [&steps, step] { steps << QString::fromLatin1(step); }; };
    EXPECT_TRUE(HandleCloseRequest(true, broken, record("remove icon"), record("end program")));
    EXPECT_TRUE(HandleCloseRequest(false, broken, record("remove icon"), record("end program")));
    EXPECT_TRUE(steps.isEmpty());
}

} // namespace
