#pragma once

#include <QFile>
#include <QString>

// The folders the program keeps the user's own files in, each decided once
// per system (UserFoldersPosix.cpp, UserFoldersWin32.cpp; what is the same
// on each is in UserFolders.cpp). Only MakeUserFolder makes one.
namespace torvane::platform {

// The program's state folder: the log's, and the instance lock's where no
// better folder is found. $XDG_STATE_HOME/Torvane, or ~/.local/state/Torvane
// when XDG_STATE_HOME is not set or not an absolute path (the base directory
// rules count only those). On Windows the user's own local application data,
// %LOCALAPPDATA%\Torvane, which only that user may open: it holds the
// instance lock too, so the window and the daily run find it alike.
QString UserStateFolder();

// The user's configuration folder for the program, where Dud.ini is kept
// when it is not beside the program: $XDG_CONFIG_HOME/Torvane (or
// ~/.config/Torvane), %LOCALAPPDATA%\Torvane on Windows. It is
// QStandardPaths::AppConfigLocation, so it needs a QCoreApplication whose
// application name is "Torvane", and the tests' mode moves it.
QString UserConfigFolder();

// Opens file, in one of these folders, with mode and keeps it the user's
// alone: a file made is readable and writable by the user only (0600), and
// one found open to others is closed to them again. On Windows the folders
// are in the user's profile, whose access rules keep them the user's: the
// file is opened as it is. False when it cannot be opened.
bool OpenUserFile(QFile& file, QIODevice::OpenMode mode);

// Makes folder, with any parents it lacks, when it is missing; the folder
// made is the user's alone. One that is there is left as it is.
void MakeUserFolder(const QString& folder);

} // namespace torvane::platform
