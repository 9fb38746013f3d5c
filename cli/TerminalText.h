#pragma once

#include <QString>

namespace torvane::cli {

// text as it may reach a terminal: every control character (escape
// sequences that set the title or clear the screen start with one, a line
// break would make a status look like two, and a bidirectional override or
// isolate would show the words after it in another order) replaced by
// U+FFFD: what platform::log::IsControlCharacter counts. For any text the
// service or a page sent, on standard output and standard error.
QString TerminalText(const QString& text);

} // namespace torvane::cli
