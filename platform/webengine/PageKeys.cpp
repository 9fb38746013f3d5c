/*
 * Decides what Tab does at the page's edges from the arguments alone, leaving PageFocus to act.
 */
#include "platform/webengine/PageKeys.h"

namespace torvane::platform {

std::optional<bool> PageEntryFor(Qt::FocusReason reason)
{
    if (reason == Qt::TabFocusReason)
        return true;
    if (reason == Qt::BacktabFocusReason)
        return false;
    return std::nullopt;
}

WaitingEntry WaitingEntryOnFocusWindow(bool anyWindow, bool pageWindow)
{
    // Tested first: with no focus window pageWindow is false too, which would otherwise give Drop.
    if (!anyWindow)
        return WaitingEntry::Wait;
    return pageWindow ? WaitingEntry::Enter : WaitingEntry::Drop;
}

bool TabStopsAt(const TabCandidate& candidate)
{
    return candidate.inPageWindow && candidate.takesTab && candidate.visible && candidate.enabled;
}

} // namespace torvane::platform
