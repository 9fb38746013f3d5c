#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace torvane::platform {

// The terminal or pipe the program was started from (the run without windows).

// The first line of standard input, without its line end ("\n" or "\r\n"),
// as UTF-8. On a terminal it asks "密码：" on standard error and does not echo
// what is typed. Nothing when no line (or no text before the end of input)
// came within timeLimit, or the input cannot be read.
std::optional<QString> ReadPasswordLine(std::chrono::milliseconds timeLimit);

// Whether standard output is a terminal (and not a pipe, a file or a journal).
bool StandardOutputIsTerminal();

// Whether standard error is a terminal: someone reads the faults as they come.
bool StandardErrorIsTerminal();

// Call first thing in main. A Windows program with windows has no console of
// its own: started from a console without its output sent elsewhere, it
// writes to that console, which shows UTF-8 text as characters until the
// program ends. Elsewhere nothing changes.
void UseStartingConsole();

} // namespace torvane::platform
