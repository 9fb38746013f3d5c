#include "platform/ProgramLibraries.h"

#include <QCoreApplication>
#include <QDir>

namespace torvane::platform {

QStringList ProgramLibraryFolders()
{
    const QDir programFolder(QCoreApplication::applicationDirPath());
    return {programFolder.path(),
            QDir::cleanPath(programFolder.filePath(QStringLiteral(TORVANE_PRIVATE_LIBDIR_FROM_BINDIR)))};
}

} // namespace torvane::platform
