#include "ui/account/FieldRules.h"

#include <gtest/gtest.h>

#include <functional>

using namespace torvane::ui::account;

namespace {

struct RuleRow {
    QString text;
    bool expected;
};

void CheckTable(const char* rule, const std::function<bool(const QString&)>& matches, std::initializer_list<RuleRow> rows)
{
    for (const RuleRow& row : rows)
        EXPECT_EQ(matches(row.text), row.expected) << rule << "(\"" << row.text.toStdString() << "\")";
}

TEST(FieldRules, IsAccountToken)
{
    CheckTable("IsAccountToken", IsAccountToken,
               {
                   {"abcde", false},          // five
                   {"abcdef", true},          // six
                   {"abcdefghijkl", true},    // twelve
                   {"abcdefghijklm", false},  // thirteen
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
                   {"user@example", false},     // no dot after the "@"
                   {"user@@example.com", false},
                   {"user@example.com ", false},
                   {" user@example.com", false},
                   {"用户@example.com", false},
                   {"user@例子.com", false},
                   {"user@example..com", false},
               });
}

// A lone zero passes but a leading zero does not. The thirty-digit row is beyond a 64-bit integer,
// so the rule has to judge the text without converting it to a number.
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
}

} // namespace
