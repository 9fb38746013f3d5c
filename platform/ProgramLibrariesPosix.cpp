#include "platform/ProgramLibraries.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace torvane::platform {
namespace {

// Why the folder at path (canonical) and each folder above it could let
// another user put a file into path; empty when none could.
QString whyFolderNotTheUsersOwn(const QString& path, uint user)
{
    QString folder = path;
    for (bool first = true;; first = false) {
        struct stat status {};
        if (::stat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
            return QStringLiteral("%1 is not a folder").arg(folder);
        if (status.st_uid != user && status.st_uid != 0)
            return QStringLiteral("the folder %1 belongs to another user").arg(folder);
        const bool othersWrite = status.st_mode & (S_IWGRP | S_IWOTH);
        if (othersWrite && (first || !(status.st_mode & S_ISVTX)))
            return QStringLiteral("other users may write in the folder %1").arg(folder);
        const QString above = QFileInfo(folder).path();
        if (above == folder)
            return {};
        folder = above;
    }
}

} // namespace

uint ProgramLibraryUser()
{
    return ::getuid();
}

QString WhyNotTheUsersOwn(const QString& folder, const QString& file, uint user)
{
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    if (realFolder.isEmpty())
        return QStringLiteral("the folder %1 is not there").arg(folder);
    if (QString why = whyFolderNotTheUsersOwn(realFolder, user); !why.isEmpty())
        return why;
    const QString realFile = QFileInfo(file).canonicalFilePath();
    struct stat status {};
    if (realFile.isEmpty() || ::stat(QFile::encodeName(realFile).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return QStringLiteral("%1 is not a file").arg(file);
    if (status.st_uid != user && status.st_uid != 0)
        return QStringLiteral("%1 belongs to another user").arg(realFile);
    if (status.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("other users may write %1").arg(realFile);
    // A link that leads out of the folder: where it leads must be as safe.
    const QString fileFolder = QFileInfo(realFile).path();
    return fileFolder == realFolder ? QString() : whyFolderNotTheUsersOwn(fileFolder, user);
}

} // namespace torvane::platform
