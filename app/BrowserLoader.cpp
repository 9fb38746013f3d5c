#include "app/BrowserLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace torvane::app {

QStringList BrowserLibraryFolders()
{
    const QDir programFolder(QCoreApplication::applicationDirPath());
    return {programFolder.path(), QDir::cleanPath(programFolder.filePath(QStringLiteral(TORVANE_BROWSER_LIBDIR)))};
}

std::unique_ptr<platform::EmbeddedBrowser> LoadBrowser(const QStringList& folders, QString* error)
{
    const QString fileName =
        QStringLiteral("lib%1.so").arg(QLatin1String(platform::BrowserEngineLibraryName));
    for (const QString& folder : folders) {
        const QString path = QDir(folder).absoluteFilePath(fileName);
        if (!QFileInfo(path).isFile())
            continue;
        // Never unloaded: the browsers it makes run its code.
        QLibrary library(path);
        const auto create = reinterpret_cast<platform::CreateEmbeddedBrowser>(
            library.resolve(platform::CreateEmbeddedBrowserSymbol));
        if (!create) {
            if (error)
                *error = library.errorString();
            return nullptr;
        }
        QString why;
        std::unique_ptr<platform::EmbeddedBrowser> browser(create(&why));
        if (!browser && error)
            *error = QStringLiteral("%1: %2").arg(path, why);
        return browser;
    }
    if (error)
        *error = QStringLiteral("%1 is in none of: %2").arg(fileName, folders.join(QStringLiteral(", ")));
    return nullptr;
}

} // namespace torvane::app
