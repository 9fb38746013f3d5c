#pragma once

#include <QStringList>

namespace torvane::platform {

// The folders the program's own libraries (the browser's, the keyring's)
// are looked for in, in this order: the executable's own folder (the build
// tree, or a program unpacked in one folder), then the folder they are
// installed to (<libdir>/torvane, found from the executable's folder the same
// way wherever the package puts the program). Needs a QCoreApplication.
QStringList ProgramLibraryFolders();

// The file name of the program's library called name: lib<name>.so.
QString ProgramLibraryFileName(const char* name);

// The path of that library in the first of folders that holds it, or an
// empty text when none does.
QString FindProgramLibrary(const QStringList& folders, const char* name);

} // namespace torvane::platform
