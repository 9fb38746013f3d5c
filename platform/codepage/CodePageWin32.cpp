// Code page 936 through the system's own conversion functions, whose table is
// the one every other Windows program uses (the private-use codes included).
// The rules around the table are the same as on Linux (CodePageIcu.cpp): one
// "?" per code unit the code page cannot hold, and a lead byte whose next
// byte cannot be a trail byte becomes one U+FFFD on its own, where Windows
// itself would swallow the byte after it into a "?".
#include "platform/CodePage.h"

#include <windows.h>

namespace torvane::platform::codepage {
namespace {

constexpr UINT CodePage936 = 936;

// Windows gives the byte 0xFF, which is no GBK character, the private-use
// code U+F8F5 and takes it back; a system whose table lacks the pair (Wine's)
// gets it here, so the program reads and writes the same bytes everywhere.
constexpr char LoneFF = char(0xFF);
constexpr char16_t PrivateUseFF = 0xF8F5;

bool isLeadByte(quint8 b)
{
    return b >= 0x81 && b <= 0xFE;
}
bool isTrailByte(quint8 b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE);
}

// The characters of bytes that hold only whole characters, appended to out.
// A pair the table does not know becomes U+FFFD.
void appendWhole(const char* bytes, int length, QString& out)
{
    if (length == 0)
        return;
    const qsizetype start = out.size();
    out.resize(start + length);
    auto* into = reinterpret_cast<wchar_t*>(out.data() + start);
    const int n = MultiByteToWideChar(CodePage936, MB_ERR_INVALID_CHARS, bytes, length, into, length);
    if (n > 0) {
        out.resize(start + n);
        return;
    }
    // Some pair is not in the table: one character at a time.
    out.resize(start);
    for (int i = 0; i < length;) {
        const int size = isLeadByte(quint8(bytes[i])) ? 2 : 1;
        wchar_t c = 0;
        const bool ok = MultiByteToWideChar(CodePage936, MB_ERR_INVALID_CHARS, bytes + i, size, &c, 1) == 1;
        out.append(ok ? QChar(char16_t(c)) : QChar::ReplacementCharacter);
        i += size;
    }
}

} // namespace

QByteArray Encode(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            out.append(char(c.unicode()));
            continue;
        }
        if (c.unicode() == PrivateUseFF) {
            out.append(LoneFF);
            continue;
        }
        // One code unit at a time: a surrogate half, or a character the
        // table does not hold (without a look-alike from the best-fit
        // table), is one "?".
        const wchar_t unit = wchar_t(c.unicode());
        char bytes[2];
        BOOL usedDefault = FALSE;
        const int n = c.isSurrogate()
            ? 0
            : WideCharToMultiByte(CodePage936, WC_NO_BEST_FIT_CHARS, &unit, 1, bytes, sizeof bytes, "?", &usedDefault);
        if (n <= 0 || usedDefault)
            out.append('?');
        else
            out.append(bytes, n);
    }
    return out;
}

QString Decode(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    const char* data = bytes.constData();
    const int size = int(bytes.size());
    int runStart = 0; // the bytes since the last broken lead byte: whole characters
    int i = 0;
    while (i < size) {
        const quint8 b = quint8(data[i]);
        if (b == 0xFF) {
            appendWhole(data + runStart, i - runStart, out);
            out.append(QChar(PrivateUseFF));
            runStart = ++i;
            continue;
        }
        if (!isLeadByte(b)) {
            ++i;
            continue;
        }
        if (i + 1 < size && isTrailByte(quint8(data[i + 1]))) {
            i += 2;
            continue;
        }
        appendWhole(data + runStart, i - runStart, out);
        out.append(QChar::ReplacementCharacter);
        runStart = ++i; // the byte after a broken lead byte is read as itself
    }
    appendWhole(data + runStart, size - runStart, out);
    return out;
}

} // namespace torvane::platform::codepage
