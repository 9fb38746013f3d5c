#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// The command line of `torvane --work-once`.
namespace torvane::cli {

// The exit status of `torvane --work-once`.
enum class ExitCode : int {
    Success = 0, // the run showed the success text
    Usage = 2, // the command line or the service settings are not usable
    NoAccount = 3, // no remembered account or password
    VersionFailed = 4, // the version check got no version, or this version is outdated
    LoginRefused = 5, // the login was not accepted: wrong account or password, another refusal, no answer
    TimedOut = 6, // the run did not succeed within the time limit
    AnotherCopy = 7, // another copy of Torvane is running
    AccountLocked = 8, // the work run succeeded, but the service shows the account as locked
    NoKeywords = 9, // the service has no keywords for the account to work on
};

inline constexpr char WorkOnceSwitch[] = "--work-once";

// True when one of the arguments after the program's name is --work-once:
// the program then runs without windows.
bool IsWorkOnceCommand(int argc, char** argv);

struct WorkOnceOptions {
    static constexpr std::chrono::milliseconds DefaultTimeLimit = std::chrono::minutes(10);

    bool help = false;
    // Empty: the remembered account. Otherwise this account, with the
    // password read from standard input.
    QString account;
    bool passwordFromStdin = false;
    std::chrono::milliseconds timeLimit = DefaultTimeLimit;
    // The log's lines on standard error too, not only in the log file.
    bool verbose = false;
};

// Reads the arguments after the program's name (--work-once among them).
// Nothing when they are not usable; error then holds a one-line reason.
// There is no option that carries a password.
std::optional<WorkOnceOptions> ParseWorkOnceOptions(const QStringList& arguments, QString* error);

// A time limit: a whole number followed by s, m or h (a bare number counts
// seconds), above 0 and at most 24 hours. Nothing for any other text.
std::optional<std::chrono::milliseconds> ParseDuration(const QString& text);

// The limit in the largest unit that shows it whole: "10m", "90s", "2h".
QString FormatDuration(std::chrono::milliseconds limit);

// The --help text, with the exit codes.
QString WorkOnceHelp();

} // namespace torvane::cli
