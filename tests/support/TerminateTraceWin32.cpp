/*
 * Installs a terminate handler that prints the thread's number and then traps.
 */
#include "tests/support/TerminateTrace.h"

#include <cstdio>
#include <exception>

#include <windows.h>

namespace torvane::testing {

void TraceTerminate()
{
    std::set_terminate([] {
        std::fprintf(stderr, "terminate: an exception was not caught, on thread %lu; its stack follows\n",
                     GetCurrentThreadId());
        // The trap flushes no streams, so the message goes out before it.
        std::fflush(stderr);
        __builtin_trap();
    });
}

} // namespace torvane::testing
