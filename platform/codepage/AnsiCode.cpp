// The ANSI codes of characters, on top of whichever code page converter the
// system's build uses (CodePageIcu.cpp or CodePageWin32.cpp).
#include "platform/CodePage.h"

namespace torvane::platform::codepage {

std::int16_t AnsiCode(QChar c)
{
    if (c.unicode() < 0x80)
        return std::int16_t(c.unicode());
    if (c.isSurrogate())
        return '?';
    const QByteArray bytes = Encode(QString(c));
    if (bytes.size() == 1)
        return std::int16_t(quint8(bytes[0])); // "?" for what the code page cannot hold, 0x80 for the euro sign
    if (bytes.size() == 2)
        return std::int16_t(quint8(bytes[0]) * 256 + quint8(bytes[1]) - 65536);
    return '?';
}

std::optional<QChar> CharacterOf(std::int16_t code)
{
    if (code >= 0 && code < 0x80)
        return QChar(char16_t(code));

    QByteArray bytes;
    if (code >= 0x80 && code <= 0xFF) {
        bytes.append(char(code));
    } else if (code < 0) {
        const int word = code + 65536;
        bytes.append(char(word >> 8));
        bytes.append(char(word & 0xFF));
    } else {
        return std::nullopt;
    }

    // A character only where the bytes are exactly one character of the code
    // page and come back from it: a lead byte alone, or two single bytes
    // (FF FF), are none.
    const QString text = Decode(bytes);
    if (text.size() != 1 || text[0] == QChar::ReplacementCharacter || Encode(text) != bytes)
        return std::nullopt;
    return text[0];
}

} // namespace torvane::platform::codepage
