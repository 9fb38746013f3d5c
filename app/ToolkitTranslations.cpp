#include "app/ToolkitTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace torvane::app {

int LoadToolkitTranslations(const QString& folder)
{
    int installed = 0;
    // The widgets, the browser engine, and the QML that hosts the browser.
    for (const char* catalogue : {"qtbase_zh_CN", "qtwebengine_zh_CN", "qtdeclarative_zh_CN"}) {
        // Owned by the application object, so it lives as long as the windows.
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(QString::fromLatin1(catalogue), folder) && QCoreApplication::installTranslator(translator))
            ++installed;
        else
            delete translator;
    }
    return installed;
}

QString ToolkitTranslationsFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

} // namespace torvane::app
