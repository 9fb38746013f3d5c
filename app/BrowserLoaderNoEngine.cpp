// A build without a browser engine to load (the Windows build: Qt WebEngine
// has no MinGW build): the panel tabs show a pane that opens their pages in
// the user's own web browser.
#include "app/BrowserLoader.h"

#include "platform/qt/FetchWait.h"
#include "platform/qt/LinkPaneBrowser.h"

namespace torvane::app {

bool StartSharedOpenGLContext(QString*)
{
    return true; // nothing here draws with OpenGL
}

QStringList BrowserLibraryFolders()
{
    return {};
}

std::unique_ptr<platform::EmbeddedBrowser> LoadBrowser(const QStringList&, QString*)
{
    return std::make_unique<platform::LinkPaneBrowser>(QStringLiteral("本版本不带浏览器引擎，请在您的浏览器中打开用户面板的页面。"),
                                                       &platform::FetchWait::runWhenFree);
}

} // namespace torvane::app
