#include "settings/Scramble.h"

#include "platform/CodePage.h"

namespace torvane::settings {
namespace {

namespace codepage = platform::codepage;

// The lowest double-byte code (lead 0x81, trail 0x40) minus the shift must
// still be a 16-bit code.
static_assert(DoubleByteThreshold < 0 && DoubleByteThreshold > -32448);
static_assert(DoubleByteShift > 0 && -32448 - DoubleByteShift >= INT16_MIN);

// shift is -DoubleByteShift to scramble, +DoubleByteShift to unscramble.
QString transform(const QString& text, int shift)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const int code = codepage::AnsiCode(ch);
        if (code < DoubleByteThreshold)
            out.append(codepage::CharacterOf(std::int16_t(code + shift)).value_or(QChar(u'?')));
        else if (code >= 80 && code <= 126)
            out.append(QChar(char16_t(code - 47)));
        else if (code >= 33 && code <= 79)
            out.append(QChar(char16_t(code + 47)));
        else
            out.append(ch);
    }
    return out;
}

} // namespace

QString ScrambleText(const QString& text)
{
    return transform(text, -DoubleByteShift);
}

QString UnscrambleText(const QString& text)
{
    return transform(text, DoubleByteShift);
}

} // namespace torvane::settings
