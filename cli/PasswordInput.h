#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace torvane::cli {

// The first line of standard input, without its line end ("\n" or "\r\n"),
// as UTF-8. On a terminal it asks "Password: " on standard error and does
// not echo what is typed. Nothing when no line (or no text before the end
// of input) came within timeLimit, or the input cannot be read.
std::optional<QString> ReadPasswordLine(std::chrono::milliseconds timeLimit);

} // namespace torvane::cli
