#pragma once

// Under Wine an exception that escapes (a destructor, a thread, the end of
// the program) ends a test with no more than "terminate called after
// throwing ...". Ending on a trapped instruction instead hands the process to
// Wine's debugger, which prints the stack of the thread that threw, the
// thrower's frames included: the exception has not been unwound yet.
#include <cstdio>
#include <exception>

#ifdef _WIN32
#include <windows.h>
#endif

namespace torvane::testing {

inline void TraceTerminate()
{
#ifdef _WIN32
    std::set_terminate([] {
        std::fprintf(stderr, "terminate: an exception was not caught, on thread %lu; its stack follows\n",
                     GetCurrentThreadId());
        std::fflush(stderr);
        __builtin_trap();
    });
#endif
}

} // namespace torvane::testing
