// The stored-text scramble: one character out for each character in, and
// every character the code page holds comes back from a round trip, unless it
// is a double-byte character whose shifted code is no character at all.
#include "fuzz/FuzzCheck.h"
#include "platform/CodePage.h"
#include "settings/Scramble.h"

using namespace torvane;
using fuzz::check;

namespace {

bool comesBack(QChar c)
{
    namespace codepage = platform::codepage;
    if (codepage::Decode(codepage::Encode(QString(c))) != QString(c))
        return false; // the code page cannot hold it: it comes back as "?"
    const int code = codepage::AnsiCode(c);
    return code >= settings::DoubleByteThreshold
        || codepage::CharacterOf(std::int16_t(code - settings::DoubleByteShift)).has_value();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = fuzz::utf16Text(data, size);
    const QString scrambled = settings::ScrambleText(text);
    const QString back = settings::UnscrambleText(scrambled);
    check(scrambled.size() == text.size() && back.size() == text.size(), "one character out for each in");
    for (qsizetype i = 0; i < text.size(); ++i)
        if (comesBack(text[i]))
            check(back[i] == text[i], "a character the code page holds comes back");
    // A text that was never scrambled (a hand-edited file) unscrambles too.
    check(settings::UnscrambleText(text).size() == text.size(), "unscrambling keeps the length");
    return 0;
}
