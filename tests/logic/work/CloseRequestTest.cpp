#include "logic/work/CloseRequest.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <optional>
#include <stdexcept>
#include <vector>

namespace {

using namespace torvane;
using logic::work::HandleCloseRequest;
using platform::Dialogs;
namespace CloseText = logic::work::CloseText;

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
        bool startBtnEnabled; // false while work runs
        std::optional<Answer> answer; // nothing: no message box can be shown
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
