// A build without a browser engine to load (the Windows build: Qt WebEngine
// has no MinGW build): the panel tabs show a pane that says so and offers the
// official site in the user's own web browser.
#include "app/BrowserLoader.h"

#include "platform/linkpane/LinkPaneBrowser.h"
#include "platform/qtcore/FetchWait.h"

namespace torvane::app {

bool StartSharedOpenGLContext(QString*)
{
    return true; // nothing here draws with OpenGL
}

QStringList BrowserLibraryFolders()
{
    return {};
}

std::unique_ptr<platform::EmbeddedBrowser> LoadBrowser(const QStringList&, const QString& siteUrl, const QStringList&,
                                                       QString*)
{
    return std::make_unique<platform::LinkPaneBrowser>(siteUrl, &platform::FetchWait::runWhenFree);
}

} // namespace torvane::app
