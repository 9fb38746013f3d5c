#pragma once

// What this system needs of the process as the program starts, one file per
// system (StartupPosix.cpp, StartupWin32.cpp). main() calls both, in this
// order, around the command-line modes.
namespace torvane::app {

// First thing in main(), before anything is loaded or logged: what every run
// of the program needs.
void PrepareProcess();

// After the command-line modes, before the windows' toolkit or the browser
// engine starts: what a run with windows needs.
void PrepareWindowedRun();

} // namespace torvane::app
