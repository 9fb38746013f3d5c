/*
 * Takes the peak from getrusage's ru_maxrss, which Linux counts in kilobytes; none when the call
 * fails.
 */
#include "tests/support/PeakMemory.h"

#include <sys/resource.h>

namespace torvane::testing {

std::optional<long> PeakResidentKb()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return std::nullopt;
    return usage.ru_maxrss;
}

} // namespace torvane::testing
