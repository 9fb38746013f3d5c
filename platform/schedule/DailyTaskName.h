#pragma once

#include <QString>

// How the daily run's task is named in Task Scheduler, and how a task's
// program is compared with this one: plain text work, the same on every
// system, so that it is tested everywhere. DailyScheduleWin32.cpp hands in
// the paths as the file system spells them.
namespace torvane::platform {

// "Torvane daily (<user>)": the name every earlier release gave the task,
// and the installed copy's still, so that the task an earlier installed
// release made stays the same task. Task names are machine-wide, hence the
// user's name.
QString PlainDailyTaskName(const QString& user);

// The task of the copy in programFolder (a Windows path): the plain name
// for the installed copy; for any other copy the plain name, a space and
// the folder made fit for a task name (a task is a file: each of
// \ / : * ? " < > | becomes _), so "D:\Tools\Torvane" gives
// "Torvane daily (<user>) D__Tools_Torvane". A folder with a _ of its own,
// or one that would make the name pass 200 characters (keeping the folder's
// end), gets a "~" and a short hash of the whole folder (in lower case)
// after it. So two folders never share a name, nor do two spellings of one
// folder differ in more than case (which Task Scheduler's names ignore).
QString DailyTaskName(const QString& user, const QString& programFolder, bool installedCopy);

// Whether two Windows paths name the same file as written: quotes around a
// path, the kind of slash and a slash at the end make no difference, nor
// does case (Windows' file names ignore it).
bool SameWindowsPath(const QString& a, const QString& b);

} // namespace torvane::platform
