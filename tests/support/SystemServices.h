#pragma once

// The system's own services, as the program hands them to its windows, for
// the tests that run a window against the stand-in service or the desktop.

#include "platform/SystemServices.h"
#include "ui/work/WorkWindow.h"

namespace torvane::testing {

// The system's fetch, waiting so that the window stays painted.
inline platform::FetchFactory SystemWindowFetch()
{
    return &platform::MakeSystemWindowFetch;
}

// The work window's: that fetch, and the desktop's notification area and
// notifications.
inline ui::work::WorkWindowServices SystemWorkWindowServices()
{
    return {SystemWindowFetch(), {&platform::MakeSystemTrayArea, &platform::MakeIconNotifier}};
}

} // namespace torvane::testing
