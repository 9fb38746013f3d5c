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
//
// The terminal echoes again whenever the prompt lets it go: when the line is
// read, when a signal ends the program at the prompt (Ctrl+C, the terminal
// closing, SIGTERM; on Windows Ctrl+C, Ctrl+Break, the console window
// closing), and while Ctrl+Z has stopped it (Linux). Going on after a stop
// (fg), the echo is off again and it asks again; what was typed of the line
// before the stop is gone.
std::optional<QString> ReadPasswordLine(std::chrono::milliseconds timeLimit);

// Whether standard output is a terminal (and not a pipe, a file or a journal).
bool StandardOutputIsTerminal();

// Whether standard error is a terminal: someone reads the faults as they come.
bool StandardErrorIsTerminal();

// Writes text to standard output (standard error) at once. On Linux as
// UTF-8. On Windows as characters on a console, whatever its code page, and
// as bytes in the console's code page (the system's, without a console) when
// sent to a file or a pipe, as the shell's own lines are; where the program
// has no such stream (a program with windows started without one) nothing is
// written. Text that cannot be written (a pipe whose reader has ended, a full
// disk, a closed stream) is lost, and nothing else happens.
void WriteStandardOutput(const QString& text);
void WriteStandardError(const QString& text);

// Whether standard output goes anywhere. A Windows program with windows,
// started from Explorer, a shortcut or a console, has none of its own.
bool HasStandardOutput();

// Shows text in a message box titled "Torvane", for a program with windows
// asked a question at its start without standard output to answer on
// (Windows); where standard output always exists it is never needed and does
// nothing.
void ShowTextInBox(const QString& text);

// Call first thing in the command-line program (torvane.com on Windows):
// its console then draws the progress bar's terminal sequences. A program
// with windows never touches a console. Elsewhere nothing changes.
void PrepareConsole();

// Call first thing in the run without windows: output that goes away never
// ends it. On Linux a write to a pipe whose reader has ended (`torvane
// --work-once | head -n 1`) then fails quietly, as a write to a full disk
// does, instead of ending the process with SIGPIPE (programs it starts get
// the signal's usual handling back); and a standard stream the program was
// started without is /dev/null, so that no file or connection the run opens
// takes its place and receives its text. On Windows nothing needs to change:
// such writes fail quietly there already.
void PrepareStandardStreams();

} // namespace torvane::platform
