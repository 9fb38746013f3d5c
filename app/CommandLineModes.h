#pragma once

#include <optional>

namespace torvane::app {

// Runs what the command line asks for without windows, before anything of
// the windows' toolkit or the browser engine starts: --help, --version, the
// daily task's options, and the work run without windows (under the same
// single-instance guard as the windows). Its exit code; nothing when the
// command line opens the windows.
std::optional<int> RunCommandLineModes(int argc, char** argv);

} // namespace torvane::app
