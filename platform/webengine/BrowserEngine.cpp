// The browser library's entry point (see EmbeddedBrowser.h).
#include "platform/EmbeddedBrowser.h"
#include "platform/webengine/WebEngineBrowser.h"

#include <memory>
#include <type_traits>

// C linkage keeps the exported name unmangled, so it can be looked up by that plain name.
extern "C" Q_DECL_EXPORT torvane::platform::EmbeddedBrowser*
torvane_create_embedded_browser(torvane::platform::RunWhenFree runWhenFree, const QStringList& proxyRoute,
                                QString* error)
{
    auto browser = std::make_unique<torvane::platform::WebEngineBrowser>(runWhenFree, proxyRoute);
    // On a load error the unique_ptr destroys the browser on return; a null error pointer just
    // drops the reason.
    if (const QString why = browser->loadError(); !why.isEmpty()) {
        if (error)
            *error = why;
        return nullptr;
    }
    // From here the caller owns the browser.
    return browser.release();
}

// Breaks the build if this signature drifts from the declared function type.
static_assert(std::is_same_v<decltype(&torvane_create_embedded_browser), torvane::platform::CreateEmbeddedBrowser>);
