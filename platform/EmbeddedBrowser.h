#pragma once

#include "platform/Browser.h"

#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;

namespace torvane::platform {

// The embedded browser as the browser engine's library hands it out: the
// Browser, and the widget that shows it for a window to host. The library is
// loaded only when the first browser is needed, so that nothing of the
// engine is in the process before then; this header is all its user sees.
class EmbeddedBrowser : public Browser {
public:
    // The view, for the window to host (parent, place, show). If the window
    // deletes it first, the browser does nothing from then on.
    virtual QWidget* widget() const = 0;

    // Reports the end of every load, whoever asked for it, at once (never
    // held by a fetch's wait): for tests and the log.
    virtual void setOnAnyLoadEnded(std::function<void()> onLoadEnded) = 0;
};

// The program's fetch wait, as the browser uses it (FetchWait::runWhenFree):
// runs action now, or, while a fetch waits, once the wait is over; drops it if
// context is gone by then. The program lends it to the library, so that the
// process has one wait state: the library keeps none of its own.
using RunWhenFree = void (*)(QObject* context, std::function<void()> action);

// The engine library's one entry point, an extern "C" function of this name
// and type: makes a browser whose view has no parent yet and whose reports
// go through runWhenFree (never null), or gives null and sets error when the
// engine cannot show pages. The library must stay loaded
// while a browser it made lives. Call it only once an application object
// exists and the toolkit's global OpenGL share context is set (either
// Qt::AA_ShareOpenGLContexts before the application object, or made later
// before the library is loaded). proxyRoute is the way the program's own
// requests take to the service (ProxyChoice::route), which the engine takes
// too if it has not started yet; empty leaves the engine's proxy as it is.
using CreateEmbeddedBrowser = EmbeddedBrowser* (*)(RunWhenFree runWhenFree, const QStringList& proxyRoute,
                                                   QString* error);
inline constexpr char CreateEmbeddedBrowserSymbol[] = "torvane_create_embedded_browser";

// The library's base name (libtorvane-browser.so on Linux).
inline constexpr char BrowserEngineLibraryName[] = "torvane-browser";

} // namespace torvane::platform
