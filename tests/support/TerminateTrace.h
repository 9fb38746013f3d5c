#pragma once

namespace torvane::testing {

// Under Wine an exception that escapes (a destructor, a thread, the end of
// the program) ends a test with no more than "terminate called after
// throwing ...". On Windows this ends such a test on a trapped instruction
// instead, which hands the process to Wine's debugger: it prints the stack of
// the thread that threw, the thrower's frames included (the exception has not
// been unwound yet). Elsewhere the standard ending stays.
void TraceTerminate();

} // namespace torvane::testing
