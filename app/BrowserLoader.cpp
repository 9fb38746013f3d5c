#include "app/BrowserLoader.h"

#include "platform/Log.h"
#include "platform/ProgramLibraries.h"
#include "platform/qtcore/FetchWait.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QOpenGLContext>
#include <QSurfaceFormat>

QT_BEGIN_NAMESPACE
// The toolkit's global OpenGL share context, which every later OpenGL context
// shares with. QtGui exports these for its own modules (the browser engine
// among them); no public header declares them.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

namespace torvane::app {

namespace {

QOpenGLContext* s_shareContext = nullptr;

void deleteShareContext()
{
    if (qt_gl_global_share_context() == s_shareContext)
        qt_gl_set_global_share_context(nullptr);
    delete s_shareContext;
    s_shareContext = nullptr;
}

} // namespace

bool StartSharedOpenGLContext(QString* error)
{
    if (qt_gl_global_share_context())
        return true;
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create()) {
        if (error)
            *error = QStringLiteral("无法为浏览器引擎建立 OpenGL 环境（显卡驱动不可用）。\n"
                                    "(no OpenGL context could be made for the browser engine)");
        return false;
    }
    s_shareContext = context.release();
    qAddPostRoutine(deleteShareContext);
    qt_gl_set_global_share_context(s_shareContext);
    return true;
}

QStringList BrowserLibraryFolders()
{
    return platform::ProgramLibraryFolders();
}

std::unique_ptr<platform::EmbeddedBrowser> LoadBrowser(const QStringList& folders, const QString&,
                                                       const QStringList& proxyRoute, QString* error)
{
    const QString path = platform::FindProgramLibrary(folders, platform::BrowserEngineLibraryName,
                                                      platform::log::browser());
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("找不到浏览器库 %1，查找过的文件夹：%2")
                         .arg(platform::ProgramLibraryFileName(platform::BrowserEngineLibraryName),
                              folders.join(QStringLiteral(", ")));
        return nullptr;
    }
    if (!StartSharedOpenGLContext(error))
        return nullptr;
    // Never unloaded: the browsers it makes run its code.
    QLibrary library(path);
    const auto create = reinterpret_cast<platform::CreateEmbeddedBrowser>(
        library.resolve(platform::CreateEmbeddedBrowserSymbol));
    if (!create) {
        if (error)
            *error = QStringLiteral("浏览器库无法打开：%1").arg(library.errorString());
        return nullptr;
    }
    QString why;
    // The library keeps no wait state of its own: it uses this program's.
    std::unique_ptr<platform::EmbeddedBrowser> browser(create(&platform::FetchWait::runWhenFree, proxyRoute, &why));
    if (!browser && error)
        *error = QStringLiteral("浏览器引擎无法显示网页。\n%1: %2").arg(path, why);
    if (browser)
        qCDebug(platform::log::browser) << "browser library loaded from" << path;
    return browser;
}

} // namespace torvane::app
