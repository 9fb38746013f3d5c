// The command line of the run without windows, and its console output.
#include "cli/WorkOnceOptions.h"
#include "cli/ConsoleStatus.h"

#include "tests/support/QStringPrinter.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace torvane;
using namespace std::chrono_literals;

TEST(WorkOnceOptionsTest, UsableCommandLines)
{
    struct Case {
        QStringList arguments;
        QString account;
        bool stdinPassword;
        std::chrono::milliseconds limit;
        bool help;
        bool verbose = false;
    };
    const std::vector<Case> cases = {
        {{"--work-once"}, {}, false, 10min, false},
        {{"--work-once", "--timeout", "90"}, {}, false, 90s, false},
        {{"--timeout=2h", "--work-once"}, {}, false, 2h, false},
        {{"--work-once", "--timeout", "15m"}, {}, false, 15min, false},
        {{"--work-once", "--account", "demo01", "--password-stdin"}, "demo01", true, 10min, false},
        {{"--work-once", "--password-stdin", "--account=张三"}, "张三", true, 10min, false},
        {{"--work-once", "--help"}, {}, false, 10min, true},
        {{"-h", "--work-once", "--account", "x"}, "x", false, 10min, true},
        {{"--work-once", "--verbose"}, {}, false, 10min, false, true},
        {{"-v", "--work-once", "--timeout", "1m"}, {}, false, 1min, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        QString error;
        const auto options = cli::ParseWorkOnceOptions(c.arguments, &error);
        ASSERT_TRUE(options) << error.toStdString();
        EXPECT_EQ(options->account, c.account);
        EXPECT_EQ(options->passwordFromStdin, c.stdinPassword);
        EXPECT_EQ(options->timeLimit, c.limit);
        EXPECT_EQ(options->help, c.help);
        EXPECT_EQ(options->verbose, c.verbose);
    }
}

TEST(WorkOnceOptionsTest, RefusedCommandLinesSayWhy)
{
    struct Case {
        QStringList arguments;
        const char* reason; // a part of the one-line reason
    };
    const std::vector<Case> cases = {
        {{"--work-once", "--password", "secret"}, "密码从不从命令行读取"},
        {{"--work-once", "--password=secret"}, "密码从不从命令行读取"},
        {{"--work-once", "--account", "demo01"}, "--account 需要同时给出 --password-stdin"},
        {{"--work-once", "--password-stdin"}, "--password-stdin 需要同时给出 --account"},
        {{"--work-once", "--account"}, "--account 需要一个帐号"},
        {{"--work-once", "--account="}, "--account 需要一个帐号"},
        {{"--work-once", "--timeout"}, "--timeout 需要一个时长"},
        {{"--work-once", "--timeout", "0"}, "“0”不是 1s 到 24h 之间的时长"},
        {{"--work-once", "--timeout", "25h"}, "“25h”不是 1s 到 24h 之间的时长"},
        {{"--work-once", "--timeout", "-5m"}, "“-5m”不是 1s 到 24h 之间的时长"},
        {{"--work-once", "--timeout", "1.5m"}, "“1.5m”不是 1s 到 24h 之间的时长"},
        {{"--work-once", "--timeout", "10 m"}, "“10 m”不是 1s 到 24h 之间的时长"},
        {{"--work-once", "r"}, "未知的参数“r”"},
        {{"--work-once", "--verbos"}, "未知的参数“--verbos”"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        QString error;
        EXPECT_FALSE(cli::ParseWorkOnceOptions(c.arguments, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
        EXPECT_FALSE(error.contains(u'\n'));
    }
}

TEST(WorkOnceOptionsTest, DurationsAreShownInTheirLargestWholeUnit)
{
    EXPECT_EQ(cli::FormatDuration(10min), QStringLiteral("10m"));
    // 90 seconds is not a whole number of minutes, so it stays in seconds, whereas 600 seconds
    // becomes 10m and 120 minutes becomes 2h.
    EXPECT_EQ(cli::FormatDuration(90s), QStringLiteral("90s"));
    EXPECT_EQ(cli::FormatDuration(2h), QStringLiteral("2h"));
    // The upper limit itself is accepted; only longer times are refused.
    EXPECT_EQ(cli::ParseDuration(QStringLiteral("24h")), std::chrono::milliseconds(24h));
}

TEST(WorkOnceOptionsTest, HelpListsEveryExitCode)
{
    const QString help = cli::WorkOnceHelp();
    for (const cli::ExitCode code :
         {cli::ExitCode::Success, cli::ExitCode::Usage, cli::ExitCode::NoAccount, cli::ExitCode::VersionFailed,
          cli::ExitCode::LoginRefused, cli::ExitCode::TimedOut, cli::ExitCode::AnotherCopy,
          cli::ExitCode::AccountLocked, cli::ExitCode::NoKeywords})
        EXPECT_TRUE(help.contains(QStringLiteral("\n  %1  ").arg(static_cast<int>(code)))) << static_cast<int>(code);
    EXPECT_TRUE(help.contains(QStringLiteral("torvane.log"))) << "the help does not say where the log is";
}

TEST(WorkOnceOptionsTest, TheSwitchIsFoundAnywhereAfterTheProgramName)
{
    // Writable arrays, because argv elements are char* and a string literal does not convert to
    // that.
    char program[] = "torvane", work[] = "--work-once", r[] = "r";
    char* alone[] = {program};
    char* first[] = {program, work};
    char* later[] = {program, r, work};
    // Here the switch text is the program name itself, argv[0], which must not count as an
    // argument.
    char* nameOnly[] = {work};
    EXPECT_FALSE(cli::IsWorkOnceCommand(1, alone));
    EXPECT_TRUE(cli::IsWorkOnceCommand(2, first));
    EXPECT_TRUE(cli::IsWorkOnceCommand(3, later));
    EXPECT_FALSE(cli::IsWorkOnceCommand(1, nameOnly));
}

TEST(ConsoleStatusTest, PlainLinesInAPipeAndABarRedrawnBelowThemOnATerminal)
{
    // The same calls run in both modes, so the two expected outputs differ only through the
    // terminal flag.
    for (const bool terminal : {false, true}) {
        SCOPED_TRACE(terminal ? "terminal" : "pipe");
        torvane::testing::VirtualClock clock;
        QByteArray out;
        // The sink appends to out by reference, so out holds every byte written, in order,
        // including the control sequences.
        cli::ConsoleStatus status([&](const QByteArray& bytes) { out += bytes; }, clock, terminal);
        status.show(QStringLiteral("准备中"));
        status.progress(50, 100);
        // The bar has 20 cells: 50 of 100 fills 10, and 51 of 100 gives 10.2, still 10. Nothing is
        // redrawn, so the expected output holds that bar once.
        status.progress(51, 100); // the same bar
        // 1000 milliseconds move the next time stamp from 10:00:00 to 10:00:01.
        clock.advance(1000);
        status.show(QStringLiteral("成功！"));
        status.progress(0, 100);
        // Closing erases the bar still on screen; the two calls after it must add no bytes in
        // either mode.
        status.close();
        status.show(QStringLiteral("after the end"));
        status.progress(100, 100);

        // In a pipe, progress leaves no trace. On a terminal, "\r\x1b[K" returns to the line start
        // and clears to its end, so a status line or a new bar overwrites the old bar instead of
        // following it.
        if (!terminal) {
            EXPECT_EQ(out, QByteArray("2026-12-16 10:00:00  准备中\n2026-12-16 10:00:01  成功！\n"));
        } else {
            // The bar goes before the next line and at the end.
            EXPECT_EQ(out,
                      QByteArray("2026-12-16 10:00:00  准备中\n"
                                 "\r\x1b[K[##########..........]"
                                 "\r\x1b[K2026-12-16 10:00:01  成功！\n"
                                 "\r\x1b[K[....................]"
                                 "\r\x1b[K"));
        }
        // The text shown after close() must not replace the last status either.
        EXPECT_EQ(status.last(), QStringLiteral("成功！"));
    }
}

} // namespace
