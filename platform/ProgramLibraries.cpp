/*
 * Joins folder and file name and tests each result on disk, so a library present in two folders is
 * taken from the earlier one.
 */
#include "platform/ProgramLibraries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace torvane::platform {

QStringList ProgramLibraryFolders()
{
    const QDir programFolder(QCoreApplication::applicationDirPath());
    return {programFolder.path(),
            QDir::cleanPath(programFolder.filePath(QStringLiteral(TORVANE_PRIVATE_LIBDIR_FROM_BINDIR)))};
}

QString ProgramLibraryFileName(const char* name)
{
    return QStringLiteral("lib%1.so").arg(QLatin1String(name));
}

QString FindProgramLibrary(const QStringList& folders, const char* name)
{
    const QString fileName = ProgramLibraryFileName(name);
    for (const QString& folder : folders) {
        const QString path = QDir(folder).absoluteFilePath(fileName);
        // isFile follows links: a link to a library counts, a directory of that name or a dangling
        // link does not.
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

} // namespace torvane::platform
