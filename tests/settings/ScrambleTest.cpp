/*
 * Checks that scrambling and unscrambling give fixed results and undo each other, apart from
 * characters that cannot survive the trip. Printable ASCII swaps in pairs 47 codes apart, so both
 * directions do the same there; a double-byte code below DoubleByteThreshold moves down by
 * DoubleByteShift and back up. Besides a table of single cases, the tests walk ranges of
 * double-byte codes to collect the characters to try.
 */
#include "settings/Scramble.h"

#include "platform/CodePage.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace codepage = torvane::platform::codepage;
using namespace torvane::settings;

namespace {

// Every Dud.ini written so far was scrambled with these; other values would
// make them unreadable.
static_assert(DoubleByteThreshold == -1984);
static_assert(DoubleByteShift == 5);

struct ScrambleCase {
    const char* what;
    QString plain;
    QString scrambled;
    QString back; // what unscrambling the scrambled text gives
};

// In ASCII, a (97) becomes 2 (50), while ! (33) and P (80) trade places. The Thai letter counts as
// ? (63) and scrambles to n (110), so it comes back as ?. 丂 is lost the other way round: 0x8140 -
// 5 = 0x813B is no character, ? is stored, and unscrambling that ? gives n.
const ScrambleCase Cases[] = {
    {"empty", QString(), QString(), QString()},
    {"abc", QStringLiteral("abc"), QStringLiteral("234"), QStringLiteral("abc")},
    {"lower range end and its partner", QStringLiteral("!P"), QStringLiteral("P!"), QStringLiteral("!P")},
    {"upper range end and its partner", QStringLiteral("O~"), QStringLiteral("~O"), QStringLiteral("O~")},
    {"space and DEL", QStringLiteral(" \x7F"), QStringLiteral(" \x7F"), QStringLiteral(" \x7F")},
    {"tab, CR, LF, NUL", QString::fromUtf16(u"\t\r\n\0", 4), QString::fromUtf16(u"\t\r\n\0", 4),
     QString::fromUtf16(u"\t\r\n\0", 4)},
    {"euro sign, the single byte 0x80", QStringLiteral("€"), QStringLiteral("€"), QStringLiteral("€")},
    {"Thai letter counts as ?", QStringLiteral("ก"), QStringLiteral("n"), QStringLiteral("?")},
    {"just below the threshold: 齄 (F7FE) to 鼯 (F7F9)", QStringLiteral("齄"), QStringLiteral("鼯"),
     QStringLiteral("齄")},
    {"at the threshold: 鳣 (F840) stays", QStringLiteral("鳣"), QStringLiteral("鳣"), QStringLiteral("鳣")},
    {"above the threshold: \uFA29 (FE4F) stays", QStringLiteral("\uFA29"), QStringLiteral("\uFA29"),
     QStringLiteral("\uFA29")},
    {"啊 (B0A1) to 皽 (B09C)", QStringLiteral("啊"), QStringLiteral("皽"), QStringLiteral("啊")},
    {"shifted code that is no character: 丂 (8140) to 813B", QStringLiteral("丂"), QStringLiteral("?"),
     QStringLiteral("n")},
    {"mixed", QStringLiteral(" 用户 Ab1 "), QStringLiteral(" 泳虎 p3` "), QStringLiteral(" 用户 Ab1 ")},
};

TEST(Scramble, FixedCases)
{
    for (const ScrambleCase& c : Cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ScrambleText(c.plain), c.scrambled);
        EXPECT_EQ(UnscrambleText(c.scrambled), c.back);
    }
}

TEST(Scramble, UnscramblingPlainTextAppliesTheSameTable)
{
    EXPECT_EQ(UnscrambleText(QStringLiteral("234")), QStringLiteral("abc"));
    EXPECT_EQ(UnscrambleText(QStringLiteral("皽")), QStringLiteral("啊"));
}

// Every double-byte character below the threshold whose shifted code is a
// character again, in both directions of the code page.
QString shiftableCharacters()
{
    QString text;
    // A double-byte code taken as a signed 16-bit number is negative: the walk runs from 0x8000 to
    // 0xF83F, just short of the threshold 0xF840.
    for (int code = -32768; code < DoubleByteThreshold; ++code) {
        const auto ch = codepage::CharacterOf(std::int16_t(code));
        const auto shifted = codepage::CharacterOf(std::int16_t(code - DoubleByteShift));
        // Both codes must map back to themselves, since a character reachable from two codes is
        // encoded as only one of them and would not move by the expected distance.
        if (ch && shifted && codepage::AnsiCode(*ch) == code && codepage::AnsiCode(*shifted) == code - DoubleByteShift)
            text.append(*ch);
    }
    return text;
}

TEST(Scramble, RoundTripsEveryShiftableCharacterAsciiAndControls)
{
    const QString doubleByte = shiftableCharacters();
    // Keeps the test from passing on a nearly empty text if the code page lookups find too little.
    ASSERT_GT(doubleByte.size(), 20000); // nearly all of GBK below the threshold

    QString text = doubleByte;
    for (char16_t c = 0; c < 0x80; ++c)
        text.append(QChar(c));

    const QString scrambled = ScrambleText(text);
    ASSERT_EQ(scrambled.size(), text.size());
    // Only the double-byte part is compared: control characters, space and DEL, appended after it,
    // keep their values.
    for (qsizetype i = 0; i < doubleByte.size(); ++i)
        ASSERT_NE(scrambled[i], text[i]) << "double-byte character " << i << " left unchanged";
    EXPECT_EQ(UnscrambleText(scrambled), text);
}

// The characters a person types whose scrambled code is one Windows gives a
// private-use code point: "·", the ideographic space, "、。！", pinyin
// letters, the first Greek and Cyrillic letters...
QString charactersStoredAsPrivateUse()
{
    QString text;
    for (int code = -32768; code < DoubleByteThreshold; ++code) {
        const auto ch = codepage::CharacterOf(std::int16_t(code));
        const auto stored = codepage::CharacterOf(std::int16_t(code - DoubleByteShift));
        const auto privateUse = [](QChar c) { return c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF; };
        // Characters that are private-use themselves are left out. The ideographic space, for one,
        // goes from 0xA1A1 to 0xA19C.
        if (ch && stored && !privateUse(*ch) && privateUse(*stored))
            text.append(*ch);
    }
    return text;
}

TEST(Scramble, CharactersStoredAsPrivateUseCodesComeBack)
{
    const QString text = charactersStoredAsPrivateUse();
    EXPECT_EQ(text.size(), 80);
    for (const QChar c : QStringLiteral("·\u3000、。！＂＃％￥〇āáǎàēΑАぁ⒈⒌─"))
        EXPECT_TRUE(text.contains(c)) << QString(c).toStdString();

    const QString scrambled = ScrambleText(text);
    EXPECT_FALSE(scrambled.contains(u'?'));
    EXPECT_EQ(UnscrambleText(scrambled), text);
}

TEST(Scramble, LeavesEveryCharacterFromTheThresholdUpAlone)
{
    QString text;
    // A character that encodes to another code than the one walked is skipped: that code could lie
    // below the threshold, where it would be shifted.
    for (int code = DoubleByteThreshold; code < 0; ++code)
        if (const auto ch = codepage::CharacterOf(std::int16_t(code)); ch && codepage::AnsiCode(*ch) == code)
            text.append(*ch);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(ScrambleText(text), text);
    EXPECT_EQ(UnscrambleText(text), text);
}

TEST(Scramble, ProcessesTextsBeyond32766CharactersWhole)
{
    QString text;
    for (int i = 0; i < 40000; ++i)
        text.append(i % 2 ? u'a' : u'啊');
    const QString scrambled = ScrambleText(text);
    ASSERT_EQ(scrambled.size(), text.size());
    // The last index, 39999, is odd, so the text ends in a, which scrambles to 2. The round trip
    // alone would also pass if both directions left the tail as it was.
    EXPECT_EQ(scrambled.back(), QChar(u'2'));
    EXPECT_EQ(UnscrambleText(scrambled), text);
}

} // namespace
