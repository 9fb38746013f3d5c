// Windows' code page 936 through ICU's "windows-936-2000" converter, whose
// table is Windows' own: the GBK characters, the euro sign at 0x80, and the
// private-use codes (AAA1 <-> U+E000 ... and 0xFF <-> U+F8F5) that Windows
// gives to the user-defined and unassigned areas. A Windows build uses the
// system's code page functions behind the same header.
#include "platform/CodePage.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <memory>

namespace torvane::platform::codepage {
namespace {

constexpr char CodePage936[] = "windows-936-2000";

// Windows writes one "?" for every code unit it cannot map. ICU's own
// substitution silently drops the default-ignorable characters (a zero-width
// space, a soft hyphen, a byte-order mark): a text would lose a character on
// its way to the service or the settings file, so they get a "?" too.
void questionMarkPerUnit(const void*, UConverterFromUnicodeArgs* args, const UChar*, int32_t length,
                         UChar32, UConverterCallbackReason reason, UErrorCode* error)
{
    if (reason > UCNV_IRREGULAR)
        return; // reset, close, clone: nothing to write
    *error = U_ZERO_ERROR;
    for (int32_t i = 0; i < length && U_SUCCESS(*error); ++i)
        ucnv_cbFromUWriteBytes(args, "?", 1, 0, error);
}

// Bytes that are not a character: one U+FFFD for what ICU takes as the bad
// sequence. ICU takes a lead byte on its own when the byte after it cannot be
// a trail byte, so the character that follows is read as itself.
void replacementCharacter(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                          UConverterCallbackReason reason, UErrorCode* error)
{
    if (reason > UCNV_IRREGULAR)
        return;
    *error = U_ZERO_ERROR;
    const UChar replacement = 0xFFFD;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, error);
}

struct CloseConverter {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, CloseConverter>;

ConverterPtr openConverter()
{
    UErrorCode error = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_open(CodePage936, &error));
    if (U_FAILURE(error))
        return nullptr;
    ucnv_setFromUCallBack(converter.get(), questionMarkPerUnit, nullptr, nullptr, nullptr, &error);
    ucnv_setToUCallBack(converter.get(), replacementCharacter, nullptr, nullptr, nullptr, &error);
    if (U_FAILURE(error))
        return nullptr;
    return converter;
}

// A converter holds state between calls, so each thread gets its own (the
// fetch may decode on a worker thread); it is reset before every use.
UConverter* converter()
{
    thread_local const ConverterPtr converter = openConverter();
    if (converter)
        ucnv_reset(converter.get());
    return converter.get();
}

} // namespace

QByteArray encode(const QString& text)
{
    if (text.isEmpty())
        return {};
    UConverter* cv = converter();
    if (!cv)
        return QByteArray(text.size(), '?');

    // Two bytes at most for each code unit, a "?" for the rest.
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length = ucnv_fromUChars(cv, out.data(), int32_t(out.size()),
                                           reinterpret_cast<const UChar*>(text.utf16()),
                                           int32_t(text.size()), &error);
    if (U_FAILURE(error))
        return QByteArray(text.size(), '?');
    out.truncate(length);
    return out;
}

QString decode(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    UConverter* cv = converter();
    if (!cv)
        return QString(bytes.size(), QChar::ReplacementCharacter);

    // Every byte gives at most one code unit: the code page has nothing
    // outside the Basic Multilingual Plane.
    QString out(bytes.size(), Qt::Uninitialized);
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(cv, reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                                         bytes.constData(), int32_t(bytes.size()), &error);
    if (U_FAILURE(error))
        return QString(bytes.size(), QChar::ReplacementCharacter);
    out.truncate(length);
    return out;
}

std::int16_t ansiCode(QChar c)
{
    if (c.unicode() < 0x80)
        return std::int16_t(c.unicode());
    if (c.isSurrogate())
        return '?';
    const QByteArray bytes = encode(QString(c));
    if (bytes.size() == 1)
        return std::int16_t(quint8(bytes[0])); // "?" for what the code page cannot hold, 0x80 for the euro sign
    if (bytes.size() == 2)
        return std::int16_t(quint8(bytes[0]) * 256 + quint8(bytes[1]) - 65536);
    return '?';
}

std::optional<QChar> characterOf(std::int16_t code)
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
    const QString text = decode(bytes);
    if (text.size() != 1 || text[0] == QChar::ReplacementCharacter || encode(text) != bytes)
        return std::nullopt;
    return text[0];
}

} // namespace torvane::platform::codepage
