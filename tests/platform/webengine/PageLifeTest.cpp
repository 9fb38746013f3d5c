// The page-life rule, without the engine: from what the browser knows of its
// page to the step it takes.
#include "platform/webengine/PageLife.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace torvane::platform;
using Life = Browser::PageLife;

TEST(PageLife, EachRequestTakesTheStepItsRowSays)
{
    // Named empty values, so that a row shows which of its two optional facts is missing.
    const std::optional<bool> unknown;
    const std::optional<Life> notAsked;
    // One row feeds two functions: wanted and now alone decide whether and how the engine is
    // asked, and the step then follows from these together with the two optional facts. A request
    // for Active gives Activate from each state. Freezing starts only from an active page, and
    // discarding only from a frozen one, so an active page has to be frozen first even if the
    // engine would already let it go.
    const struct Case {
        const char* name;
        Life wanted;
        Life now;
        // Empty both when the engine was not asked and when it was asked but gave no answer; asked
        // tells the two apart. A missing answer leads to Stay, as does one that would keep the
        // page more alive than the step wants. An answer of Discarded is enough for freezing too,
        // since it allows more than Frozen does.
        std::optional<Life> recommended; // what the engine says, when asked
        // Three states: only a known false lets a frozen page be discarded. Unknown counts like
        // true, because discarding a page that has not answered could lose what the user typed.
        std::optional<bool> typedInto;
        EngineAsked asked;
        PageLifeStep step;
    } cases[] = {
        {"back in sight from active", Life::Active, Life::Active, notAsked, unknown, EngineAsked::No,
         PageLifeStep::Activate},
        {"back in sight from frozen", Life::Active, Life::Frozen, notAsked, true, EngineAsked::No,
         PageLifeStep::Activate},
        {"back in sight from discarded", Life::Active, Life::Discarded, notAsked, false, EngineAsked::No,
         PageLifeStep::Activate},
        {"freeze, the engine would keep it running (still loading, say)", Life::Frozen, Life::Active, Life::Active,
         unknown, EngineAsked::OutOfSight, PageLifeStep::Stay},
        {"freeze, the engine would freeze it", Life::Frozen, Life::Active, Life::Frozen, unknown,
         EngineAsked::OutOfSight, PageLifeStep::Freeze},
        {"freeze, the engine would let it go", Life::Frozen, Life::Active, Life::Discarded, unknown,
         EngineAsked::OutOfSight, PageLifeStep::Freeze},
        {"freeze, the engine said nothing", Life::Frozen, Life::Active, notAsked, unknown, EngineAsked::OutOfSight,
         PageLifeStep::Stay},
        {"freeze what is frozen", Life::Frozen, Life::Frozen, notAsked, false, EngineAsked::No, PageLifeStep::Stay},
        {"freeze what is let go", Life::Frozen, Life::Discarded, notAsked, false, EngineAsked::No, PageLifeStep::Stay},
        {"discard an active page: never at once", Life::Discarded, Life::Active, notAsked, false, EngineAsked::No,
         PageLifeStep::Stay},
        {"discard an active page the engine would let go", Life::Discarded, Life::Active, Life::Discarded, false,
         EngineAsked::No, PageLifeStep::Stay},
        {"discard a frozen page nobody typed into", Life::Discarded, Life::Frozen, Life::Discarded, false,
         EngineAsked::AsItIs, PageLifeStep::Discard},
        {"discard a frozen page the user typed into", Life::Discarded, Life::Frozen, Life::Discarded, true,
         EngineAsked::AsItIs, PageLifeStep::Stay},
        {"discard a frozen page that has not answered yet", Life::Discarded, Life::Frozen, Life::Discarded, unknown,
         EngineAsked::AsItIs, PageLifeStep::Stay},
        {"discard, the engine would keep it in memory", Life::Discarded, Life::Frozen, Life::Frozen, false,
         EngineAsked::AsItIs, PageLifeStep::Stay},
        {"discard, the engine would keep it running", Life::Discarded, Life::Frozen, Life::Active, false,
         EngineAsked::AsItIs, PageLifeStep::Stay},
        {"discard, the engine said nothing", Life::Discarded, Life::Frozen, notAsked, false, EngineAsked::AsItIs,
         PageLifeStep::Stay},
        {"discard what is let go", Life::Discarded, Life::Discarded, notAsked, false, EngineAsked::No,
         PageLifeStep::Stay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EngineAskedFor(c.wanted, c.now), c.asked);
        // The facts are filled by position: the present state, the engine's answer, then whether
        // the page was typed into.
        EXPECT_EQ(PageLifeStepTo(c.wanted, PageLifeFacts{c.now, c.recommended, c.typedInto}), c.step);
    }
}

} // namespace
