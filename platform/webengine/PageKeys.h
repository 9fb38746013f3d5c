#pragma once

#include <Qt>

#include <optional>

namespace torvane::platform {

// What Tab and Shift+Tab do at the edges of the page.

// The way the focus comes into the page when the window container that shows
// it takes the focus: Tab enters at the page's first element (forward, true),
// Shift+Tab at its last (false). Any other reason (a click, the window being
// activated) enters nothing: the container takes the focus as any control.
std::optional<bool> PageEntryFor(Qt::FocusReason reason);

// What becomes of an entry into the page that waits for the page's window to
// have the focus (the page's elements take the focus only then), when the
// focus goes to another window, or to none.
enum class WaitingEntry {
    Enter, // the page's window has the focus: the entry is made
    Drop, // another window took the focus first
    Wait, // no window has the focus: the entry waits on
};
WaitingEntry WaitingEntryOnFocusWindow(bool anyWindow, bool pageWindow);

// A control of the window around the page, as Tab (or Shift+Tab) leaving the
// page meets it going along the window's focus chain.
struct TabCandidate {
    bool inPageWindow = false; // in the same top-level window as the page
    bool takesTab = false; // its focus policy takes the focus by Tab
    bool visible = false; // shown within that window
    bool enabled = false;
};

// Whether the focus leaving the page stops at the candidate: the first
// control of the page's window that Tab would reach, shown and enabled.
bool TabStopsAt(const TabCandidate& candidate);

} // namespace torvane::platform
