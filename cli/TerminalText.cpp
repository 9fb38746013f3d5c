#include "cli/TerminalText.h"

#include "platform/Log.h"

namespace torvane::cli {

QString TerminalText(const QString& text)
{
    QString safe = text;
    for (QChar& c : safe)
        if (platform::log::IsControlCharacter(c.unicode()))
            c = QChar::ReplacementCharacter;
    return safe;
}

} // namespace torvane::cli
