#pragma once

#include "settings/RememberedAccount.h"

#include <functional>

namespace torvane::cli {

// `torvane --work-once`: reads the command line, takes the single-instance
// guard, signs in and performs one work run with no window, and returns the
// exit code (cli::ExitCode). It runs on a QCoreApplication of its own: no
// display is needed, and no window or browser engine is started. Status
// lines go to standard output, faults as one line to standard error.
//
// anotherCopyRunning takes the program's single-instance guard (held until
// the process ends) and tells whether another copy holds it; it is asked
// once, after the command line was found usable.
int RunWorkOnce(int argc, char** argv, const std::function<bool()>& anotherCopyRunning);

// The account `torvane --work-once` signs in with when none is given: the
// login window's remembered one (Dud.ini, the password from the system's
// credential store). Needs an application object.
settings::RememberedAccount LoadTheRunsRememberedAccount();

} // namespace torvane::cli
