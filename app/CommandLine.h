#pragma once

#include <QByteArray>
#include <QStringList>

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

} // namespace torvane::app
