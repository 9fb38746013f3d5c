#include "tests/support/PeakMemory.h"

namespace torvane::testing {

// Wine's working-set figures are not Windows' own: no figure.
std::optional<long> PeakResidentKb()
{
    return std::nullopt;
}

} // namespace torvane::testing
