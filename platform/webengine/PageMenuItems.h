#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace torvane::platform {

// What an item of the page's context menu does.
enum class PageAction { Back, Forward, Reload, Undo, Redo, Cut, Copy, Paste, SelectAll };

// What the engine says about the place the user right-clicked.
struct PageMenuFacts {
    bool editable = false; // a text box, or other content the user can edit
    bool canGoBack = false;
    bool canGoForward = false;
    bool canUndo = false;
    bool canRedo = false;
    bool canCut = false;
    bool canCopy = false;
    bool canPaste = false;
    bool canSelectAll = false;
};

// An item of the menu: its text, what it does, and whether it can be chosen
// now. An item without an action is a separator.
struct PageMenuItem {
    QString text;
    std::optional<PageAction> action;
    bool enabled = false;

    bool operator==(const PageMenuItem&) const = default;
};

// The context menu, in Chinese, with what cannot be done now greyed out. In
// content the user can edit: undo, redo; cut, copy, paste; select all. On the
// page elsewhere: back, forward, reload (always); copy, select all.
std::vector<PageMenuItem> PageMenuItems(const PageMenuFacts& facts);

} // namespace torvane::platform
