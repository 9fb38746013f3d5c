// The query-value encoder: its output holds only unreserved characters and
// "%" with two upper-case hexadecimal digits, and decoding it gives back the
// value's GBK bytes exactly.
#include "fuzz/FuzzCheck.h"
#include "platform/CodePage.h"
#include "service/Catalogue.h"

using namespace torvane;
using fuzz::check;

namespace {

bool unreserved(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_'
        || c == u'.' || c == u'~';
}

// Gives -1 for every other character, lower-case "a" to "f" included, so the caller's check fails
// on "%c4". "B" gives 66 - 65 + 10 = 11.
int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString value = fuzz::utf16Text(data, size);
    const QString encoded = service::EncodeQueryValue(value);
    QByteArray decoded;
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        if (unreserved(encoded[i])) {
            decoded += char(encoded[i].unicode());
            continue;
        }
        // The bound keeps both digit reads below inside the text: a "%" can stand no later than
        // third from the end.
        check(encoded[i] == u'%' && i + 2 < encoded.size(), "anything else is \"%\" with two digits");
        const int high = hexDigit(encoded[i + 1]);
        const int low = hexDigit(encoded[i + 2]);
        check(high >= 0 && low >= 0, "two upper-case hexadecimal digits");
        const char byte = char(high * 16 + low);
        // The cast through quint8 keeps a byte such as 0xC4 at 0xC4; widened from a signed char it
        // would become 0xFFC4. "%41" fails here, since 4 * 16 + 1 = 65 is "A".
        check(!unreserved(QChar(char16_t(quint8(byte)))), "an unreserved byte is never encoded");
        decoded += byte;
        // Together with the loop's own step this passes all three characters.
        i += 2;
    }
    check(decoded == platform::codepage::Encode(value), "decoding gives back the value's bytes");
    return 0;
}
