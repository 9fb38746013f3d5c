// What Tab and Shift+Tab do at the edges of the page, without the engine.
#include "platform/webengine/PageKeys.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace torvane::platform;

TEST(PageKeys, OnlyTabAndShiftTabEnterThePageAtItsFirstOrLastElement)
{
    const struct {
        Qt::FocusReason reason;
        // True enters at the first element, false at the last, and an empty value means the focus
        // change moves nothing inside the page.
        std::optional<bool> forward;
    } cases[] = {
        {Qt::TabFocusReason, true},
        {Qt::BacktabFocusReason, false},
        {Qt::MouseFocusReason, std::nullopt},
        {Qt::ActiveWindowFocusReason, std::nullopt},
        {Qt::PopupFocusReason, std::nullopt},
        {Qt::ShortcutFocusReason, std::nullopt},
        {Qt::MenuBarFocusReason, std::nullopt},
        {Qt::OtherFocusReason, std::nullopt},
        {Qt::NoFocusReason, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PageEntryFor(c.reason), c.forward) << "focus reason " << int(c.reason);
}

TEST(PageKeys, AWaitingEntryIsMadeInThePagesWindowAndDroppedForAnother)
{
    // The page's window having focus implies that some window has it, so the fourth combination
    // has no row. With no focused window at all the entry is kept waiting; only another window
    // taking focus drops it.
    const struct {
        bool anyWindow;
        bool pageWindow;
        WaitingEntry entry;
    } cases[] = {
        {true, true, WaitingEntry::Enter},
        {true, false, WaitingEntry::Drop},
        {false, false, WaitingEntry::Wait},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WaitingEntryOnFocusWindow(c.anyWindow, c.pageWindow), c.entry)
            << "any window " << c.anyWindow << ", the page's " << c.pageWindow;
}

TEST(PageKeys, LeavingThePageStopsAtAShownEnabledTabControlOfTheSameWindow)
{
    // The four flags are filled by position: same window, reached by Tab, shown, enabled. Four
    // rows turn off exactly one flag each, so a condition left out of TabStopsAt makes its own row
    // fail. Reordering the fields of TabCandidate would silently change what the rows mean.
    const struct {
        const char* name;
        TabCandidate candidate;
        bool stops;
    } cases[] = {
        {"a control Tab reaches", {true, true, true, true}, true},
        {"in another window", {false, true, true, true}, false},
        {"takes no focus by Tab", {true, false, true, true}, false},
        {"hidden", {true, true, false, true}, false},
        {"disabled", {true, true, true, false}, false},
        {"nothing of it", {false, false, false, false}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TabStopsAt(c.candidate), c.stops) << c.name;
}

} // namespace
