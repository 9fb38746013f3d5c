// The browser library's entry point (see EmbeddedBrowser.h).
#include "platform/webengine/EmbeddedBrowser.h"
#include "platform/webengine/WebEngineBrowser.h"

#include <type_traits>

extern "C" Q_DECL_EXPORT torvane::platform::EmbeddedBrowser* torvane_create_embedded_browser()
{
    return new torvane::platform::WebEngineBrowser;
}

static_assert(std::is_same_v<decltype(&torvane_create_embedded_browser), torvane::platform::CreateEmbeddedBrowser>);
