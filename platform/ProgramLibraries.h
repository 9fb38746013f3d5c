#pragma once

#include <QStringList>

namespace torvane::platform {

// The folders the program's own libraries (the browser's, the keyring's)
// are looked for in, in this order: the executable's own folder (the build
// tree, or a program unpacked in one folder), then the folder they are
// installed to (<libdir>/torvane, found from the executable's folder the same
// way wherever the package puts the program). Needs a QCoreApplication.
QStringList ProgramLibraryFolders();

} // namespace torvane::platform
