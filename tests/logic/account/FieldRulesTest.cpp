#include "logic/account/FieldRules.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <regex>
#include <string>

using namespace torvane::logic::account;

namespace {

struct RuleRow {
    QString text;
    bool expected;
};

void CheckTable(const char* rule, const std::function<bool(const QString&)>& matches,
                std::initializer_list<RuleRow> rows)
{
    for (const RuleRow& row : rows)
        EXPECT_EQ(matches(row.text), row.expected) << rule << "(\"" << row.text.toStdString() << "\")";
}

TEST(FieldRules, IsAccountToken)
{
    CheckTable("IsAccountToken", IsAccountToken,
               {
                   {"abcde", false}, // five
                   {"abcdef", true}, // six
                   {"abcdefghijkl", true}, // twelve
                   {"abcdefghijklm", false}, // thirteen
                   {"ab_cd_", true},
                   {"AbC123", true},
                   {"______", true},
                   {"ab-cdef", false},
                   {"ab.cdef", false},
                   {"ab cdef", false},
                   {"abcdef ", false},
                   {" abcdef", false},
                   {"abcdef\n", false},
                   {"abc中文def", false},
                   {"中文中文中文", false},
                   {"abcdeé", false},
                   {"ａｂｃｄｅｆ", false}, // full-width letters are not word characters
                   {"", false},
               });
}

TEST(FieldRules, IsRootDomain)
{
    CheckTable("IsRootDomain", IsRootDomain,
               {
                   {"torvane.com", true},
                   {"example.com", true},
                   {"EXAMPLE.COM", true},
                   {"ab.cn", true},
                   {"abc.com.cn", true},
                   {"my-site_1.net", true},
                   {"abc.", true}, // the suffixes are optional
                   {"a.com", false},
                   {"abc", false},
                   {"www.abc.com", false},
                   {"abc.xyz", false},
                   {"abc.com.", false},
                   {"中文.com", false},
                   {"ab c.com", false},
                   {"", false},
                   // "." before "cn" stands for any one character, a Chinese one too.
                   {"abc.com中cn", true},
               });
}

TEST(FieldRules, IsEmail)
{
    CheckTable("IsEmail", IsEmail,
               {
                   {"a@b.c", true},
                   {"user.name+tag@mail-host.example.com", true},
                   {"User_1@Example.CN", true},
                   {"", false},
                   {"user.example.com", false}, // no "@"
                   {"user@example", false}, // no dot after the "@"
                   {"user@@example.com", false},
                   {"user@example.com ", false},
                   {" user@example.com", false},
                   {"用户@example.com", false},
                   {"user@例子.com", false},
                   {"user@example..com", false},
               });
}

TEST(FieldRules, IsDigits)
{
    CheckTable("IsDigits", IsDigits,
               {
                   {"0", true},
                   {"7", true},
                   {"10", true},
                   {"123456789012345678901234567890", true},
                   {"0123", false},
                   {"00", false},
                   {"", false},
                   {" 123", false},
                   {"123 ", false},
                   {"12a", false},
                   {"-1", false},
                   {"１２３", false}, // full-width digits
               });
}

TEST(FieldRules, TextsAsLongAsABoxHoldsAreCheckedWithoutRunningOutOfStack)
{
    // A text box holds up to 32767 characters; the QQ box has no smaller limit.
    EXPECT_TRUE(IsDigits(QString(32767, u'1')));
    EXPECT_FALSE(IsDigits(QString(32766, u'1') + u'x'));
    EXPECT_FALSE(IsEmail(QString(32767, u'a')));
    EXPECT_FALSE(IsAccountToken(QString(32767, u'a')));
    EXPECT_TRUE(IsRootDomain(QString(32767, u'a') + QStringLiteral(".com.cn")));
    EXPECT_TRUE(IsEmail(QString(16000, u'a') + u'@' + QString(16000, u'b') + QStringLiteral(".com")));
}

// The patterns as an ECMAScript engine reads them, case-insensitive, on short
// texts: the reference the rules are checked against. Non-ASCII characters
// become one byte that only "." matches, as the character itself would.
bool ReferenceMatch(const QString& text, const char* pattern)
{
    std::string bytes;
    for (const QChar c : text)
        bytes += c.unicode() < 0x80 ? char(c.unicode()) : (c == QChar(0x2028) || c == QChar(0x2029)) ? '\n' : '\x80';
    std::regex matcher;
    matcher.imbue(std::locale::classic());
    matcher.assign(pattern, std::regex::ECMAScript | std::regex::icase);
    return std::regex_search(bytes, matcher);
}

// Texts pieced together from what the patterns care about, so that matches
// and near misses both come up often.
TEST(FieldRules, AgreeWithTheirPatternsOnManyPiecedTogetherTexts)
{
    const QString pieces[] = {"ab",  "Z9", "_",  "x",  "0",    "1",  "-",  "+",  ".", "@",
                              "com", "CN", "co", "mo", "info", "中", "\n", "\r", " ", QString(QChar(0x2028)),
                              "é"};
    struct Rule {
        const char* name;
        bool (*check)(const QString&);
        const char* pattern;
    };
    const Rule rules[] = {
        {"IsAccountToken", IsAccountToken, R"(^\w{6,12}$)"},
        {"IsRootDomain", IsRootDomain,
         R"(^[a-z0-9_-]{2,}\.(com|cn|net|org|cc|tv|biz|info|mobi|gov|la|ac|bj|sh|tj|cq|he|sx|nm|ln|jl|hl|js|zj|ah|fj|jx|sd|ha|hb|hn|gd|gx|hi|sc|gz|yn|xz|sn|gs|qh|nx|xj|tw|hk|so|co|mo)?(.cn)?$)"},
        {"IsEmail", IsEmail, R"(^\w+([-+.]\w+)*@\w+([-.]\w+)*\.\w+([-.]\w+)*$)"},
        {"IsDigits", IsDigits, R"(^(0|[1-9][0-9]*)$)"},
    };
    std::mt19937 random(20121704);
    std::uniform_int_distribution<int> count(0, 7);
    std::uniform_int_distribution<int> piece(0, int(std::size(pieces)) - 1);
    int matched = 0;
    for (int n = 0; n < 6000; ++n) {
        QString text;
        for (int k = count(random); k > 0; --k)
            text += pieces[piece(random)];
        for (const Rule& rule : rules) {
            const bool expected = ReferenceMatch(text, rule.pattern);
            matched += expected;
            ASSERT_EQ(rule.check(text), expected) << rule.name << "(\"" << text.toStdString() << "\")";
        }
    }
    EXPECT_GT(matched, 100) << "the texts hardly ever match: the comparison says little";
}

} // namespace
