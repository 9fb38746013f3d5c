#pragma once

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

// "--schedule-daily HH:MM" (or H:MM) and "--unschedule-daily", each the
// whole command line: the daily run's task in the system's scheduler.
struct ScheduleCommand {
    bool remove = false;
    QTime at; // when !remove
};

// The command, or nothing for a command line that is neither; error gets
// why a command line that starts with one of them is not right (and the
// result is empty then too).
std::optional<ScheduleCommand> ParseScheduleCommand(const QStringList& arguments, QString* error);

// Carries out the process's own schedule command, if it has one, says what
// was done (or why not), and returns the exit code: 0 done, 2 a wrong
// command line or no scheduler to ask, 1 the scheduler refused.
std::optional<int> AnswerScheduleOptions(int argc, const char* const* argv);

} // namespace torvane::app
