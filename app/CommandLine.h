#pragma once

#include "settings/RememberedAccount.h"

#include <QByteArray>
#include <QStringList>
#include <QTime>

#include <optional>

// The options the program answers on standard output and then ends, before
// any window, lock or keyring is touched.
namespace torvane::app {

// What such an option prints, and the exit code after it.
struct ImmediateAnswer {
    QByteArray text; // UTF-8, ends with a line break
    int exitCode = 0;
};

// The answer when the only argument is exactly "--help" or "--version";
// nothing for every other command line, which starts the program as usual
// (the single-instance guard still compares the whole command line with "r").
// arguments holds the program's name first.
std::optional<ImmediateAnswer> ImmediateAnswerFor(const QStringList& arguments);

// Prints the answer for the process's own command line, if it has one, and
// returns its exit code; nothing when the program should start. Needs no
// application object.
std::optional<int> AnswerImmediateOptions(int argc, const char* const* argv);

// "--schedule-daily HH:MM" (or H:MM), with "--force" before or after the
// time, and "--unschedule-daily", each the whole command line: the daily
// run's task in the system's scheduler.
struct ScheduleCommand {
    bool remove = false;
    QTime at; // when !remove
    bool force = false; // schedule even where every run would end for want of an account or password
};

// The command, or nothing for a command line that is neither; error gets
// why a command line that starts with one of them is not right (and the
// result is empty then too).
std::optional<ScheduleCommand> ParseScheduleCommand(const QStringList& arguments, QString* error);

// What the daily run would find missing in the remembered account it signs
// in with (as LoadRememberedAccount gives it): the account, or its password
// in the credential store. Each run then ends with exit code 3 before it
// asks the service anything. Nothing when both are there.
std::optional<QString> MissingForDailyRun(const settings::RememberedAccount& remembered);

// The schedule commands' exit codes.
enum class ScheduleExit : int {
    Done = 0,
    SchedulerRefused = 1, // the scheduler could not be reached or refused
    Usage = 2, // a wrong command line, or no scheduler to ask (Linux: the systemd timer)
    UnsafeFolder = 3, // others may change the program's folder or the program
    RunWouldFail = 4, // no remembered account or password: not scheduled without --force
};

// Carries out the process's own schedule command, if it has one, says what
// was done (or why not), and returns its exit code (ScheduleExit). Before
// scheduling where the system has a scheduler, the remembered account is
// read as the daily run reads it: a run that would find no account or
// password is not scheduled (RunWouldFail), unless forced, which schedules
// and still says what is missing.
std::optional<int> AnswerScheduleOptions(int argc, char** argv);

} // namespace torvane::app
