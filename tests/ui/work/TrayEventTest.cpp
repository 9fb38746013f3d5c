#include "platform/Twips.h"
#include "ui/work/CloseRequest.h"
#include "ui/work/TrayEvent.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <optional>
#include <stdexcept>
#include <vector>


namespace {

using namespace torvane;
using platform::Dialogs;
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
        const QSize screen(twips::FromPixels(c.widthPx, c.dpi), twips::FromPixels(c.heightPx, c.dpi));
        EXPECT_EQ(twips::CentredOrigin(screen, QSize(12750, 9000)), QPoint(c.left, c.top));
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

TEST(WorkWindowTray, ActivationsMapToEventCodesAndOnlyAClickRestores)
{
    using ui::work::TrayActivation;
    const struct {
        TrayActivation activation;
        int code;
        bool restores;
    } cases[] = {
        {TrayActivation::Trigger, 514, true},     {TrayActivation::DoubleClick, 515, false},
        {TrayActivation::Context, 517, false},    {TrayActivation::MiddleClick, 520, false},
        {TrayActivation::Unknown, 512, false},
    };
    for (const auto& c : cases) {
        const int code = ui::work::TrayEventCode(c.activation);
        EXPECT_EQ(code, c.code) << "activation " << int(c.activation);
        EXPECT_EQ(ui::work::RestoresWindow(code), c.restores) << "activation " << int(c.activation);
    }
}

TEST(WorkWindowTray, OnlyAMinimisedWindowIsHiddenAndOnlyWhereThereIsANotificationArea)
{
    // Both arguments have to be true; the other three pairs leave the window unhidden.
    EXPECT_TRUE(ui::work::HidesWhenMinimised(true, true));
    EXPECT_FALSE(ui::work::HidesWhenMinimised(true, false));
    EXPECT_FALSE(ui::work::HidesWhenMinimised(false, true));
    EXPECT_FALSE(ui::work::HidesWhenMinimised(false, false));
}

// --- close request ---------------------------------------------------------------

// Message boxes that answer as told, or cannot be shown at all.
class ScriptedDialogs final : public Dialogs {
public:
    std::optional<Answer> answer; // nothing: the box cannot be shown
    std::vector<Message> shown;

    Answer show(const Message& message) override
    {
        if (!answer)
            throw std::runtime_error("no message box");
        shown.push_back(message);
        return *answer;
    }
};

TEST(WorkWindowClose, EachCloseRequestEndsAsItsRowSays)
{
    using Answer = Dialogs::Answer;
    using Buttons = Dialogs::Buttons;
    struct Case {
        const char* name;
        bool startBtnEnabled;          // false while work runs
        std::optional<Answer> answer;  // nothing: no message box can be shown
        bool iconRemovalFails;
        bool cancelled;
        std::optional<Dialogs::Message> shown;
        QStringList steps;
    };
    const Dialogs::Message stopFirst{CloseText::StopFirst, Buttons::Ok, QStringLiteral("Torvane")};
    const Dialogs::Message confirm{CloseText::ConfirmQuit, Buttons::YesNo, CloseText::ConfirmTitle};
    const QStringList both{QStringLiteral("remove icon"), QStringLiteral("end program")};
    const Case cases[] = {
        {"work runs: refused, never asked", false, Answer::Yes, false, true, stopFirst, {}},
        {"at rest, No: window and icon stay", true, Answer::No, false, true, confirm, {}},
        {"at rest, Yes: the icon goes before the program ends", true, Answer::Yes, false, false, confirm, both},
        {"a failing step is skipped", true, Answer::Yes, true, false, confirm, {QStringLiteral("end program")}},
        {"no message box at rest: the window stays", true, std::nullopt, false, true, std::nullopt, {}},
        {"no message box while work runs: the window stays", false, std::nullopt, false, true, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        dialogs.answer = c.answer;
        QStringList steps;
        const auto removeTrayIcon = [&] {
            if (c.iconRemovalFails)
                throw std::runtime_error("no notification area");
            steps << QStringLiteral("remove icon");
        };
        const auto endProgram = [&] { steps << QStringLiteral("end program"); };

        EXPECT_EQ(HandleCloseRequest(c.startBtnEnabled, dialogs, removeTrayIcon, endProgram), c.cancelled);
        ASSERT_EQ(dialogs.shown.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(dialogs.shown[0].text, c.shown->text);
            EXPECT_EQ(dialogs.shown[0].buttons, c.shown->buttons);
            EXPECT_EQ(dialogs.shown[0].title, c.shown->title);
        }
        EXPECT_EQ(steps, c.steps);
    }
}

} // namespace
