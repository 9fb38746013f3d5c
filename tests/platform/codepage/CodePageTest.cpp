#include "platform/CodePage.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QSet>

#include <optional>

namespace codepage = torvane::platform::codepage;

namespace {

struct CodeCase {
    const char* what;
    char16_t character;
    std::int16_t code;
};

// Double-byte codes are lead * 256 + trail - 65536.
const CodeCase Codes[] = {
    {"NUL", 0x0000, 0},
    {"letter A", u'A', 65},
    {"DEL", 0x007F, 127},
    {"euro sign, the single byte 0x80", u'€', 128},
    {"啊 (B0A1)", u'啊', -20319},
    {"丂, the lowest double-byte code (8140)", u'丂', -32448},
    {"ideographic space (A1A1)", u'\u3000', -24159},
    {"鳣 (F840)", u'鳣', -1984},
    {"齄 (F7FE)", u'齄', -2050},
};

TEST(CodePage, AnsiCodeAndCharacterOfAreInverse)
{
    for (const CodeCase& c : Codes) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(codepage::AnsiCode(QChar(c.character)), c.code);
        EXPECT_EQ(codepage::CharacterOf(c.code), std::optional<QChar>(QChar(c.character)));
    }
}

TEST(CodePage, WhatGbkCannotHoldHasTheCodeOfAQuestionMark)
{
    const char16_t outside[] = {u'ก' /* Thai */, u'한' /* Hangul */, u'ع' /* Arabic */,
                                0xD83D /* lone high surrogate */, 0xDE00 /* lone low surrogate */};
    for (const char16_t c : outside) {
        SCOPED_TRACE(int(c));
        EXPECT_EQ(codepage::AnsiCode(QChar(c)), 63);
    }
}

TEST(CodePage, CodesThatAreNoCharacterGiveNothing)
{
    const std::int16_t codes[] = {
        std::int16_t(0x813B - 65536), // trail byte below 0x40
        std::int16_t(0x817F - 65536), // trail byte 0x7F
        std::int16_t(0x81FF - 65536), // trail byte 0xFF
        std::int16_t(0xFFFF - 65536), // FF FF: two characters, not one
        200, // a lead byte on its own
        300, // above the single-byte range
    };
    for (const std::int16_t code : codes) {
        SCOPED_TRACE(code);
        EXPECT_EQ(codepage::CharacterOf(code), std::nullopt);
    }
}

TEST(CodePage, EncodesAndDecodesGbkBytes)
{
    struct Case {
        const char* what;
        QString text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty", QString(), QByteArray()},
        {"ASCII and controls", QStringLiteral("a Z~\t\r\n"), QByteArray("a Z~\t\r\n")},
        {"Chinese, euro sign, ideographic space", QStringLiteral("啊€\u3000齄"),
         QByteArray("\xB0\xA1\x80\xA1\xA1\xF7\xFE")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(codepage::Encode(c.text), c.bytes);
        EXPECT_EQ(codepage::Decode(c.bytes), c.text);
    }
}

TEST(CodePage, EncodingPutsAQuestionMarkForEachUnitGbkCannotHold)
{
    EXPECT_EQ(codepage::Encode(QStringLiteral("aก啊")), QByteArray("a?\xB0\xA1"));
    // A character outside the BMP is two code units, so two question marks.
    EXPECT_EQ(codepage::Encode(QStringLiteral("x\U0001F600y")), QByteArray("x??y"));
    EXPECT_EQ(codepage::Encode(QString(QChar(0xD83D))), QByteArray("?"));
}

// Windows' code page 936 gives the user-defined and unassigned areas, and the
// single byte FF, code points of the private-use area.
TEST(CodePage, AgreesWithWindowsOnItsPrivateUseArea)
{
    struct Case {
        QByteArray bytes;
        char16_t character;
    };
    const Case cases[] = {
        {"\xAA\xA1", 0xE000}, // first user-defined area
        {"\xA1\x9C", 0xE521}, // row A1, trail byte below A1
        {"\xA1\x40", 0xE4C6}, {"\xFE\xFE", 0xE4C5}, {"\xA2\xAB", 0xE766}, // unassigned code in row A2
        {"\xFF", 0xF8F5},     {"\x80", 0x20AC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        const QString text(QChar(c.character));
        EXPECT_EQ(codepage::Decode(c.bytes), text);
        EXPECT_EQ(codepage::Encode(text), c.bytes);
        EXPECT_EQ(codepage::CharacterOf(codepage::AnsiCode(QChar(c.character))), QChar(c.character));
    }
}

TEST(CodePage, EveryDoubleByteCodeDecodesToOneCharacterAndEncodesBack)
{
    QSet<char16_t> privateUse;
    int codes = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            QByteArray bytes;
            bytes.append(char(lead)).append(char(trail));
            const QString text = codepage::Decode(bytes);
            ASSERT_EQ(text.size(), 1) << bytes.toHex().toStdString();
            ASSERT_NE(text[0], QChar::ReplacementCharacter) << bytes.toHex().toStdString();
            ASSERT_EQ(codepage::Encode(text), bytes) << bytes.toHex().toStdString();
            if (text[0].unicode() >= 0xE000 && text[0].unicode() <= 0xF8FF)
                privateUse.insert(text[0].unicode());
            ++codes;
        }
    }
    EXPECT_EQ(codes, 126 * 190);
    // U+E000 to U+E864, each from exactly one code.
    EXPECT_EQ(privateUse.size(), 0xE864 - 0xE000 + 1);
    EXPECT_TRUE(privateUse.contains(0xE000) && privateUse.contains(0xE864));
}

// Characters that have no place in the code page are a "?" each, as Windows
// writes them; none vanishes, not even one a reader cannot see.
TEST(CodePage, InvisibleCharactersOutsideTheCodePageBecomeAQuestionMarkToo)
{
    const char16_t invisible[] = {0x00AD, 0x034F, 0x200B, 0x200F, 0x202A, 0x2060,
                                  0x206F, 0x3164, 0xFE00, 0xFE0F, 0xFEFF, 0xFFA0};
    for (const char16_t c : invisible) {
        SCOPED_TRACE(int(c));
        EXPECT_EQ(codepage::Encode(u'a' + QString(QChar(c)) + u'b'), QByteArray("a?b"));
        EXPECT_EQ(codepage::AnsiCode(QChar(c)), 63);
    }
}

// A lead byte whose next byte cannot be a trail byte is one U+FFFD on its
// own; the byte after it is read as the character it is.
TEST(CodePage, ALeadByteWithoutItsTrailByteNeverSwallowsTheNextCharacter)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {"lead byte at the end", "a\xB0", QStringLiteral("a\uFFFD")},
        {"lead byte, then DEL",
         "\xB0\x7F"
         "a",
         QStringLiteral("\uFFFD\x7F"
                        "a")},
        {"lead byte, then a line feed",
         "\xB0\n"
         "a",
         QStringLiteral("\uFFFD\n"
                        "a")},
        {"lead byte, then a digit",
         "\xB0"
         "0",
         QStringLiteral("\uFFFD"
                        "0")},
        {"lead byte, then FF", "\xB0\xFF", QStringLiteral("\uFFFD\uF8F5")},
        {"FF, then a letter",
         "\xFF"
         "b",
         QStringLiteral("\uF8F5"
                        "b")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(codepage::Decode(c.bytes), c.text);
    }
}

} // namespace
