#pragma once

#include <QString>
#include <QtGlobal>

// Where the log goes: every message of the process (the program's categories
// of platform/Log.h, Qt's own warnings, a panel page's console), as
// LogLineText writes it: masked, one line each, with its time, level and
// category.
namespace torvane::platform::log {

// The windowed program's log file: torvane.log in the user's state folder
// (UserStateFolder): $XDG_STATE_HOME/Torvane/torvane.log, or
// ~/.local/state/Torvane/torvane.log when XDG_STATE_HOME is not set;
// %LOCALAPPDATA%\Torvane\torvane.log on Windows.
QString LogFilePath();

// The log file is kept below this size; the previous one is kept beside it
// as torvane.log.1, so the log takes at most twice this on disk.
inline constexpr qint64 MaxLogFileBytes = 256 * 1024;

// Whether the log's lines go to standard error too.
enum class Echo { StandardError, None };

// Sends every message to standard error (unless echo is None) and, when
// filePath is not empty, appends it to that file as well (mode 0600,
// made so again if found otherwise), making its folder (mode 0700) when
// missing. When the file would grow past maxBytes it becomes filePath + ".1"
// (replacing the older one) and a new file starts; no message is long enough
// to fill one alone. A file that cannot be written, or moved aside when full,
// is skipped; standard error (if it is echoed to) still gets the line. Call
// early in main(); it stays for the rest of the process, or until called
// again.
void InstallLogSink(const QString& filePath = {}, qint64 maxBytes = MaxLogFileBytes, Echo echo = Echo::StandardError);

} // namespace torvane::platform::log
