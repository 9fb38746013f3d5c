#include "platform/ProgramLibraries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace torvane::platform {

QStringList ProgramLibraryFolders()
{
    return {QCoreApplication::applicationDirPath(), QStringLiteral(TORVANE_PRIVATE_LIBDIR_FULL)};
}

QString ProgramLibraryFileName(const char* name)
{
    return QStringLiteral("lib%1.so").arg(QLatin1String(name));
}

QString FindProgramLibrary(const QStringList& folders, const char* name, const QLoggingCategory& log)
{
    const QString fileName = ProgramLibraryFileName(name);
    const uint user = ProgramLibraryUser();
    for (const QString& folder : folders) {
        const QString path = QDir(folder).absoluteFilePath(fileName);
        if (!QFileInfo(path).isFile())
            continue;
        const QString why = WhyNotTheUsersOwn(folder, path, user);
        if (why.isEmpty())
            return path;
        qCWarning(log).noquote() << "the library" << path << "is not opened:" << why;
    }
    return {};
}

} // namespace torvane::platform
