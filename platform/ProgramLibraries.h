#pragma once

#include <QLoggingCategory>
#include <QStringList>

namespace torvane::platform {

// The folders the program's own libraries (the browser's, the keyring's)
// are looked for in, in this order: the executable's own folder (the build
// tree, or a program unpacked in one folder), then the folder they are
// installed to (<prefix>/<libdir>/torvane), an absolute path fixed when the
// program is built. Never a folder found from where a copy of the program
// happens to sit. Needs a QCoreApplication.
QStringList ProgramLibraryFolders();

// The file name of the program's library called name: lib<name>.so.
QString ProgramLibraryFileName(const char* name);

// Why the code in file (a library, found through folder) could be another
// user's, or an empty text when only the user and the system can have put it
// there. Refused: a file or folder (the folder, each above it, and those
// above the file's own folder when a link leads elsewhere) that another user
// owns (the system's own user, root, may own any), a file that others may
// write, and a folder that others may write, unless it is sticky (as /tmp)
// and above the folder itself: there nobody may move away what the user
// owns, while a sticky folder holding the file lets anybody add one by that
// name. user is the user's id (as getuid gives it). Always empty on Windows, whose
// program folder is checked when the daily run is set up.
QString WhyNotTheUsersOwn(const QString& folder, const QString& file, uint user);

// The user FindProgramLibrary asks WhyNotTheUsersOwn about: the process's
// own (getuid); 0 on Windows, where nothing is asked of it.
uint ProgramLibraryUser();

// The path of that library in the first of folders that holds it and passes
// WhyNotTheUsersOwn, or an empty text when none does. A library refused is
// passed over with one warning in log naming the path and why.
QString FindProgramLibrary(const QStringList& folders, const char* name, const QLoggingCategory& log);

} // namespace torvane::platform
