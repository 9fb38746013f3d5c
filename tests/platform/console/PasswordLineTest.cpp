#include "platform/console/PasswordLine.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <optional>

using namespace torvane::platform;

namespace {

// What a reader makes of input: the password, and how much of the input it
// took before the line wanted no more.
struct Read {
    std::optional<QString> password;
    qsizetype taken = 0;
};

// Feeds bytes the way the readers do, while the line wants more; at the end
// of the bytes the input ends (endsThere) or the time runs out.
Read ReadBytes(const QByteArray& input, bool endsThere)
{
    PasswordByteLine line;
    qsizetype i = 0;
    while (line.wantsMore()) {
        if (i == input.size()) {
            if (endsThere)
                line.endOfInput();
            break;
        }
        line.add(input.at(i++));
    }
    return {line.password(), i};
}

// Feeds the characters of keys pressed at a console, while the line wants more.
Read TypeKeys(const std::u16string& keys)
{
    PasswordKeyLine line;
    std::size_t i = 0;
    while (line.wantsMore() && i < keys.size())
        line.add(keys[i++]);
    return {line.password(), qsizetype(i)};
}

const QByteArray Longest(LongestPasswordLine, 'x');

struct ByteCase {
    const char* what;
    QByteArray input;
    bool endsThere;
    std::optional<QString> password;
    qsizetype taken;
};

const ByteCase ByteCases[] = {
    {"a line", "secret\n", false, QStringLiteral("secret"), 7},
    {"a line ended by CR LF", "secret\r\n", false, QStringLiteral("secret"), 8},
    {"a last line without its line end", "secret", true, QStringLiteral("secret"), 6},
    {"a last line that ends in CR", "secret\r", true, QStringLiteral("secret"), 7},
    {"only the line's last CR is dropped", "a\r\r\n", false, QStringLiteral("a\r"), 4},
    {"a CR inside the line stays", "a\rb\n", false, QStringLiteral("a\rb"), 4},
    {"an empty line", "\n", false, QStringLiteral(""), 1},
    {"nothing before the end of input", "", true, std::nullopt, 0},
    {"the time runs out before the line end", "secret", false, std::nullopt, 6},
    {"nothing came in time", "", false, std::nullopt, 0},
    {"only the first line is read", "first\nsecond\n", false, QStringLiteral("first"), 6},
    {"backspace is a byte like any other", "ab\bc\n", false, QStringLiteral("ab\bc"), 5},
    {"control characters are kept", QByteArray("a\x1b[0m\t\0b\n", 9), false, QString::fromUtf8("a\x1b[0m\t\0b", 8), 9},
    {"UTF-8", "密码\n", false, QStringLiteral("密码"), 7},
    {"bytes that are not UTF-8", "a\xff\n", false, QStringLiteral("a\uFFFD"), 3},
    {"the longest line", Longest + '\n', false, QString::fromLatin1(Longest), LongestPasswordLine + 1},
    {"the longest line at the end of input", Longest, true, QString::fromLatin1(Longest), LongestPasswordLine},
    {"one byte too many: read no further", Longest + "y\n", false, std::nullopt, LongestPasswordLine + 1},
    {"the CR of the longest line makes it too long", Longest + "\r\n", false, std::nullopt, LongestPasswordLine + 1},
};

} // namespace

TEST(PasswordByteLine, WhatALineOfBytesAccepts)
{
    for (const ByteCase& c : ByteCases) {
        SCOPED_TRACE(c.what);
        const Read read = ReadBytes(c.input, c.endsThere);
        EXPECT_EQ(read.password, c.password);
        EXPECT_EQ(read.taken, c.taken);
    }
}

TEST(PasswordByteLine, NothingCountsAfterTheLineEnds)
{
    PasswordByteLine line;
    for (const char byte : QByteArrayView("ab\ncd"))
        line.add(byte);
    line.endOfInput();
    EXPECT_FALSE(line.wantsMore());
    EXPECT_EQ(line.password(), std::optional<QString>(QStringLiteral("ab")));
}

namespace {

struct KeyCase {
    const char* what;
    std::u16string keys;
    std::optional<QString> password;
    qsizetype taken;
};

const std::u16string LongestTyped(LongestPasswordLine, u'x');

const KeyCase KeyCases[] = {
    {"Enter", u"secret\r", QStringLiteral("secret"), 7},
    {"a line feed ends it too", u"secret\n", QStringLiteral("secret"), 7},
    {"an empty line", u"\r", QStringLiteral(""), 1},
    {"no Enter in time", u"secret", std::nullopt, 6},
    {"nothing typed in time", u"", std::nullopt, 0},
    {"backspace takes back the last character", u"sec\bcret\r", QStringLiteral("secret"), 9},
    {"backspace on an empty line", u"\b\bab\r", QStringLiteral("ab"), 5},
    {"backspace takes back everything", u"ab\b\b\r", QStringLiteral(""), 5},
    {"a key without a character", std::u16string(u"a\0b\r", 4), QStringLiteral("ab"), 4},
    {"other control characters are kept", u"a\x1b\tb\r", QStringLiteral("a\x1b\tb"), 5},
    {"keys after Enter", u"ab\rcd", QStringLiteral("ab"), 3},
    {"Chinese", u"密码\r", QStringLiteral("密码"), 3},
    {"the longest line", LongestTyped + u"\r", QString::fromStdU16String(LongestTyped), LongestPasswordLine + 1},
    {"one character too many: read no further, not even a backspace", LongestTyped + u"y\b\r", std::nullopt,
     LongestPasswordLine + 1},
    {"backspaces keep a line short", LongestTyped + u"\by\r", QString::fromStdU16String(LongestTyped.substr(1) + u"y"),
     LongestPasswordLine + 3},
};

} // namespace

TEST(PasswordKeyLine, WhatALineTypedAtAConsoleAccepts)
{
    for (const KeyCase& c : KeyCases) {
        SCOPED_TRACE(c.what);
        const Read read = TypeKeys(c.keys);
        EXPECT_EQ(read.password, c.password);
        EXPECT_EQ(read.taken, c.taken);
    }
}
