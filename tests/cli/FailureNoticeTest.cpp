#include "cli/FailureNotice.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace torvane::cli;

namespace {

TEST(FailureNotice, OnlyAFailureNobodyReadsAtATerminalIsShown)
{
    struct Case {
        int exitCode;
        bool errorsOnTerminal;
        bool shown;
    };
    const Case cases[] = {
        {0, false, false}, // a success never
        {0, true, false},  {5, false, true}, // the timer's run: standard error goes to the journal
        {5, true, false}, // someone at a terminal reads it already
        {2, false, true},  {3, false, true}, {4, false, true}, {6, false, true},
        {7, false, true},  {8, false, true}, {9, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.exitCode << (c.errorsOnTerminal ? " at a terminal" : " in a pipe"));
        EXPECT_EQ(FailureNoticeFor(c.exitCode, QStringLiteral("why"), c.errorsOnTerminal).has_value(), c.shown);
    }
}

TEST(FailureNotice, SaysWhyAndWhereTheLinesAre)
{
    const auto notice = FailureNoticeFor(5, QStringLiteral("登录未被接受：帐号信息错误！"), false);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->summary, QStringLiteral("Torvane 每日工作没有完成"));
    EXPECT_EQ(notice->body,
              QStringLiteral("登录未被接受：帐号信息错误！\n\n详细记录：journalctl --user -u torvane-daily"));

    // A locked account's run did its work; what is wrong is the account.
    EXPECT_EQ(FailureNoticeFor(8, QStringLiteral("why"), false)->summary,
              QStringLiteral("Torvane 每日工作：帐号已锁定"));
}

} // namespace
