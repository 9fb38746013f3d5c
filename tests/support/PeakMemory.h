#pragma once

#include <optional>

namespace torvane::testing {

// The most memory this process has had resident so far, in kilobytes; none
// where the system gives no figure a test can rely on (Windows).
std::optional<long> PeakResidentKb();

} // namespace torvane::testing
