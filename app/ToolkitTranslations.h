#pragma once

#include <QString>

namespace torvane::app {

// Installs the toolkit's Simplified Chinese translations (the widgets' own
// texts such as the text boxes' context menu, and the browser engine's) from
// folder, whatever the user's locale: every text of the program is Chinese.
// A file that is missing or unreadable is skipped: the toolkit then keeps its
// English texts. Returns how many catalogues were installed. Call it once,
// after the application object exists and before the first window.
int LoadToolkitTranslations(const QString& folder);

// The toolkit's own translations folder.
QString ToolkitTranslationsFolder();

} // namespace torvane::app
