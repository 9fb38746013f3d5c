// The GBK code page, both ways: decoding any bytes and encoding any text never
// fails; bytes that decode without a replacement character encode back to the
// same bytes; encoding gives one character back for each character in, and
// every character the code page holds comes back itself, as does its ANSI code.
#include "fuzz/FuzzCheck.h"
#include "platform/CodePage.h"

using namespace torvane;
using fuzz::check;
namespace codepage = platform::codepage;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString decoded = codepage::Decode(bytes);
    if (!decoded.contains(QChar::ReplacementCharacter))
        check(codepage::Encode(decoded) == bytes, "valid GBK bytes encode back to themselves");

    const QString text = fuzz::utf16Text(data, size);
    const QString back = codepage::Decode(codepage::Encode(text));
    check(!back.contains(QChar::ReplacementCharacter), "encoding gives GBK bytes");
    check(back.size() == text.size(), "one character back for each character in");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (codepage::Decode(codepage::Encode(QString(c))) != QString(c))
            continue; // the code page cannot hold it
        check(back[i] == c, "a character the code page holds comes back from its bytes");
        check(codepage::CharacterOf(codepage::AnsiCode(c)) == c, "the ANSI code of a character leads back to it");
    }
    return 0;
}
