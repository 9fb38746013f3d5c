#include "platform/webengine/PageLife.h"

namespace torvane::platform {

using PageLife = Browser::PageLife;

EngineAsked EngineAskedFor(PageLife wanted, PageLife now)
{
    if (wanted == PageLife::Frozen && now == PageLife::Active)
        return EngineAsked::OutOfSight;
    if (wanted == PageLife::Discarded && now == PageLife::Frozen)
        return EngineAsked::AsItIs;
    return EngineAsked::No;
}

PageLifeStep PageLifeStepTo(PageLife wanted, const PageLifeFacts& facts)
{
    // What the engine did not say counts as its keeping the page running.
    const PageLife recommended = facts.recommended.value_or(PageLife::Active);
    switch (wanted) {
    case PageLife::Active:
        return PageLifeStep::Activate;
    case PageLife::Frozen:
        if (facts.now != PageLife::Active || recommended == PageLife::Active)
            return PageLifeStep::Stay;
        return PageLifeStep::Freeze;
    case PageLife::Discarded:
        if (facts.now != PageLife::Frozen || recommended != PageLife::Discarded || facts.typedInto.value_or(true))
            return PageLifeStep::Stay; // not from Active; and what was typed into a form stays
        return PageLifeStep::Discard;
    }
    return PageLifeStep::Stay;
}

} // namespace torvane::platform
