#pragma once

namespace torvane::testing {

// Sets what the windows' tests run with on this system, before the
// QApplication is made.
void SetQtTestEnvironment();

} // namespace torvane::testing
