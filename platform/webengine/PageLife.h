#pragma once

#include "platform/Browser.h"

#include <optional>

namespace torvane::platform {

// How the engine is asked for the state it recommends for the page before a
// step towards another state: not at all where the rule does not look at it,
// as the page is, or with the view taken out of sight first (the engine keeps
// every page it shows active, and recommends nothing else for it).
enum class EngineAsked { No, AsItIs, OutOfSight };

// What the browser knows of its page when the program asks it to move the
// page to another life state.
struct PageLifeFacts {
    Browser::PageLife now = Browser::PageLife::Active; // the state the page is in
    // The state the engine recommends for the page: Active while it would
    // keep the page running (still loading, playing sound, ...), Frozen while
    // it would keep the page in memory, Discarded when it would let it go.
    // Nothing when it was not asked.
    std::optional<Browser::PageLife> recommended;
    // Whether a form on the page held what the user typed (a field changed, a
    // box ticked, an option chosen) when the page was last frozen; unknown
    // until the page has answered.
    std::optional<bool> typedInto;
};

// What the browser does with its page.
enum class PageLifeStep {
    Stay, // refused: the page stays as it was
    Activate, // in sight and active
    Freeze, // out of sight, kept in memory, running nothing
    Discard, // let go, with the renderer that held it
};

// How the engine is asked before the step from now towards wanted: out of
// sight to freeze an active page, as it is to discard a frozen one, and not
// at all otherwise. (A view taken out of sight to ask comes back in sight
// when the step is refused.)
EngineAsked EngineAskedFor(Browser::PageLife wanted, Browser::PageLife now);

// The page-life rule, the step towards wanted:
// - Active: from any state.
// - Frozen: only from Active, and only when the engine would not keep the
//   page running.
// - Discarded: only from Frozen, only when the engine would not keep the page
//   in memory, and never while a form on the page holds what the user typed,
//   nor before the page has said whether one does.
PageLifeStep PageLifeStepTo(Browser::PageLife wanted, const PageLifeFacts& facts);

} // namespace torvane::platform
