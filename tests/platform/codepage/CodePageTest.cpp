#include "platform/CodePage.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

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
        EXPECT_EQ(codepage::ansiCode(QChar(c.character)), c.code);
        EXPECT_EQ(codepage::characterOf(c.code), std::optional<QChar>(QChar(c.character)));
    }
}

TEST(CodePage, WhatGbkCannotHoldHasTheCodeOfAQuestionMark)
{
    const char16_t outside[] = {u'ก' /* Thai */, u'한' /* Hangul */, u'ع' /* Arabic */,
                                0xD83D /* lone high surrogate */, 0xDE00 /* lone low surrogate */};
    for (const char16_t c : outside) {
        SCOPED_TRACE(int(c));
        EXPECT_EQ(codepage::ansiCode(QChar(c)), 63);
    }
}

TEST(CodePage, CodesThatAreNoCharacterGiveNothing)
{
    const std::int16_t codes[] = {
        std::int16_t(0x813B - 65536), // trail byte below 0x40
        std::int16_t(0x817F - 65536), // trail byte 0x7F
        std::int16_t(0x81FF - 65536), // trail byte 0xFF
        std::int16_t(0xFFFF - 65536), // lead byte 0xFF
        200,                          // a lead byte on its own
        300,                          // above the single-byte range
    };
    for (const std::int16_t code : codes) {
        SCOPED_TRACE(code);
        EXPECT_EQ(codepage::characterOf(code), std::nullopt);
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
        EXPECT_EQ(codepage::encode(c.text), c.bytes);
        EXPECT_EQ(codepage::decode(c.bytes), c.text);
    }
}

TEST(CodePage, EncodingPutsAQuestionMarkForEachUnitGbkCannotHold)
{
    EXPECT_EQ(codepage::encode(QStringLiteral("aก啊")), QByteArray("a?\xB0\xA1"));
    // A character outside the BMP is two code units, so two question marks.
    EXPECT_EQ(codepage::encode(QStringLiteral("x\U0001F600y")), QByteArray("x??y"));
    EXPECT_EQ(codepage::encode(QString(QChar(0xD83D))), QByteArray("?"));
}

TEST(CodePage, DecodingMarksBytesThatAreNotGbk)
{
    EXPECT_EQ(codepage::decode(QByteArray("a\xB0")), QStringLiteral("a\uFFFD")); // lead byte at the end
    EXPECT_EQ(codepage::decode(QByteArray("\xFF" "b")), QStringLiteral("\uFFFDb"));
}

} // namespace
