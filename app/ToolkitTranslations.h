#pragma once

#include <QString>

#include <array>
#include <span>

namespace torvane::app {

// The toolkit's catalogues: the widgets' own texts (such as the text boxes'
// context menu), read at start-up; the browser engine's and its QML host's,
// read only when the engine is loaded, after sign-in.
inline constexpr std::array<const char*, 1> WidgetCatalogues = {"qtbase_zh_CN"};
inline constexpr std::array<const char*, 2> BrowserCatalogues = {"qtwebengine_zh_CN", "qtdeclarative_zh_CN"};

// Installs these of the toolkit's Simplified Chinese translations from folder,
// whatever the user's locale: every text of the program is Chinese. A file
// that is missing or unreadable is skipped: the toolkit then keeps its English
// texts. Returns how many catalogues were installed. Call it after the
// application object exists and before the first window that shows them.
int LoadToolkitTranslations(const QString& folder, std::span<const char* const> catalogues);

// The toolkit's own translations folder.
QString ToolkitTranslationsFolder();

} // namespace torvane::app
