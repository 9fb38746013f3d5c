#pragma once

#include "platform/Browser.h"

#include <QString>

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
};

// The engine library's one entry point, an extern "C" function of this name
// and type: makes a browser whose view has no parent yet, or gives null and
// sets error when the engine cannot show pages. The library must stay loaded
// while a browser it made lives. Call it only once an application object
// exists and the toolkit's global OpenGL share context is set (either
// Qt::AA_ShareOpenGLContexts before the application object, or made later
// before the library is loaded).
using CreateEmbeddedBrowser = EmbeddedBrowser* (*)(QString* error);
inline constexpr char CreateEmbeddedBrowserSymbol[] = "torvane_create_embedded_browser";

// The library's base name (libtorvane-browser.so on Linux).
inline constexpr char BrowserEngineLibraryName[] = "torvane-browser";

} // namespace torvane::platform
