/*
 * Picks one of two fixed lists by whether the place is editable; the other facts only set enabled
 * flags, so no item moves or disappears when it cannot be chosen.
 */
#include "platform/webengine/PageMenuItems.h"

namespace torvane::platform {

std::vector<PageMenuItem> PageMenuItems(const PageMenuFacts& f)
{
    const PageMenuItem separator;
    if (f.editable) {
        // In these texts & marks the next letter as the item's mnemonic key, such as U for undo.
        return {
            {QStringLiteral("撤消(&U)"), PageAction::Undo, f.canUndo},
            {QStringLiteral("重做(&R)"), PageAction::Redo, f.canRedo},
            separator,
            {QStringLiteral("剪切(&T)"), PageAction::Cut, f.canCut},
            {QStringLiteral("复制(&C)"), PageAction::Copy, f.canCopy},
            {QStringLiteral("粘贴(&P)"), PageAction::Paste, f.canPaste},
            separator,
            {QStringLiteral("全选"), PageAction::SelectAll, f.canSelectAll},
        };
    }
    return {
        {QStringLiteral("后退"), PageAction::Back, f.canGoBack},
        {QStringLiteral("前进"), PageAction::Forward, f.canGoForward},
        {QStringLiteral("重新加载"), PageAction::Reload, true},
        separator,
        {QStringLiteral("复制(&C)"), PageAction::Copy, f.canCopy},
        {QStringLiteral("全选"), PageAction::SelectAll, f.canSelectAll},
    };
}

} // namespace torvane::platform
