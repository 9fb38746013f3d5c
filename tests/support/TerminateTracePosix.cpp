#include "tests/support/TerminateTrace.h"

namespace torvane::testing {

// The standard library's own ending, with the debugger the developer runs.
void TraceTerminate()
{
}

} // namespace torvane::testing
