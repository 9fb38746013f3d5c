// What the page's context menu offers, without the engine.
#include "platform/webengine/PageMenuItems.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using namespace torvane::platform;

// Gives each action a fixed English word, so the expected menus check which action an item carries
// apart from the text it shows.
const char* actionName(PageAction action)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point at
    // an action added later.
    switch (action) {
    case PageAction::Back:
        return "back";
    case PageAction::Forward:
        return "forward";
    case PageAction::Reload:
        return "reload";
    case PageAction::Undo:
        return "undo";
    case PageAction::Redo:
        return "redo";
    case PageAction::Cut:
        return "cut";
    case PageAction::Copy:
        return "copy";
    case PageAction::Paste:
        return "paste";
    case PageAction::SelectAll:
        return "select all";
    }
    // Reached only by a value without a case above; the question mark then shows up in the
    // compared lines and fails the test.
    return "?";
}

// The menu as lines: "text: action" ("-" for a separator), greyed-out items marked.
QStringList lines(const std::vector<PageMenuItem>& items)
{
    QStringList shown;
    for (const PageMenuItem& item : items) {
        // An item without an action is a separator. This has to be tested before the action is
        // dereferenced below.
        if (!item.action) {
            shown.append(QStringLiteral("-"));
            continue;
        }
        // The text is kept with its mnemonic, such as (&C), so a changed access key fails the
        // comparison as well as a changed word.
        shown.append(item.text + QStringLiteral(": ") + QString::fromLatin1(actionName(*item.action))
                     + (item.enabled ? QString() : QStringLiteral(" (greyed)")));
    }
    return shown;
}

TEST(PageMenuItems, EachPlaceOffersItsRowsItems)
{
    // With no fact set, reload is still offered enabled, while the other four items are there but
    // greyed: what cannot be done stays in its place instead of vanishing.
    PageMenuFacts nothing;
    // Select all is left unset here, so it stays greyed although copy is enabled: each item
    // follows its own fact.
    PageMenuFacts history;
    history.canGoBack = true;
    history.canGoForward = true;
    history.canCopy = true;
    history.canPaste = true; // not offered outside content the user can edit
    // Editable content swaps the whole set of items: undo, redo, cut and paste come in, and back,
    // forward and reload go. With nothing selected, cut and copy are greyed while paste and select
    // all are not.
    PageMenuFacts emptyBox;
    emptyBox.editable = true;
    emptyBox.canGoBack = true; // not offered in content the user can edit
    emptyBox.canPaste = true;
    emptyBox.canSelectAll = true;
    // Filled by position, which is harmless while every value is true. A flag added to
    // PageMenuFacts later would keep its default here, and its item might then come out greyed.
    PageMenuFacts everything{true, true, true, true, true, true, true, true, true};

    const struct {
        const char* name;
        PageMenuFacts facts;
        QStringList menu;
    } cases[] = {
        {"a new page, nothing selected",
         nothing,
         {QStringLiteral("后退: back (greyed)"), QStringLiteral("前进: forward (greyed)"),
          QStringLiteral("重新加载: reload"), QStringLiteral("-"), QStringLiteral("复制(&C): copy (greyed)"),
          QStringLiteral("全选: select all (greyed)")}},
        {"a page with history and a selection",
         history,
         {QStringLiteral("后退: back"), QStringLiteral("前进: forward"), QStringLiteral("重新加载: reload"),
          QStringLiteral("-"), QStringLiteral("复制(&C): copy"), QStringLiteral("全选: select all (greyed)")}},
        {"an empty text box",
         emptyBox,
         {QStringLiteral("撤消(&U): undo (greyed)"), QStringLiteral("重做(&R): redo (greyed)"), QStringLiteral("-"),
          QStringLiteral("剪切(&T): cut (greyed)"), QStringLiteral("复制(&C): copy (greyed)"),
          QStringLiteral("粘贴(&P): paste"), QStringLiteral("-"), QStringLiteral("全选: select all")}},
        {"a text box where everything can be done",
         everything,
         {QStringLiteral("撤消(&U): undo"), QStringLiteral("重做(&R): redo"), QStringLiteral("-"),
          QStringLiteral("剪切(&T): cut"), QStringLiteral("复制(&C): copy"), QStringLiteral("粘贴(&P): paste"),
          QStringLiteral("-"), QStringLiteral("全选: select all")}},
    };
    // Comparing whole lists checks the order of the items and the places of the separators along
    // with text, action and state.
    for (const auto& c : cases)
        EXPECT_EQ(lines(PageMenuItems(c.facts)), c.menu) << c.name;
}

} // namespace
