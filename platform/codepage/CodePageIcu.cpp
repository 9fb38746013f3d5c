// Windows' code page 936 through ICU's "windows-936-2000" converter, whose
// table is Windows' own: the GBK characters, the euro sign at 0x80, and the
// private-use codes (AAA1 <-> U+E000 ... and 0xFF <-> U+F8F5) that Windows
// gives to the user-defined and unassigned areas. The Windows build uses the
// system's own functions (CodePageWin32.cpp) behind the same header.
#include "platform/CodePage.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <algorithm>
#include <memory>

namespace torvane::platform::codepage {
namespace {

constexpr char CodePage936[] = "windows-936-2000";

// Windows writes one "?" for every code unit it cannot map. ICU's own
// substitution silently drops the default-ignorable characters (a zero-width
// space, a soft hyphen, a byte-order mark): a text would lose a character on
// its way to the service or the settings file, so they get a "?" too.
void questionMarkPerUnit(const void*, UConverterFromUnicodeArgs* args, const UChar*, int32_t length, UChar32,
                         UConverterCallbackReason reason, UErrorCode* error)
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

// The code page's first 128 codes are ASCII's. Text of those alone goes
// through unconverted: the converter's tables (a megabyte of ICU's data) are
// read only when a text needs them, so a settings file of plain values, or
// none, never reads them.
bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

bool isAscii(const QByteArray& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char b) { return quint8(b) < 0x80; });
}

} // namespace

QByteArray Encode(const QString& text)
{
    if (text.isEmpty())
        return {};
    if (isAscii(text))
        return text.toLatin1();
    UConverter* cv = converter();
    if (!cv)
        return QByteArray(text.size(), '?');

    // Two bytes at most for each code unit, a "?" for the rest.
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length = ucnv_fromUChars(cv, out.data(), int32_t(out.size()),
                                           reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()), &error);
    if (U_FAILURE(error))
        return QByteArray(text.size(), '?');
    out.truncate(length);
    return out;
}

QString Decode(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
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

} // namespace torvane::platform::codepage
