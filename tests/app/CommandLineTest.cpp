// --help and --version answer on standard output before anything starts;
// every other command line starts the program as before.
#include "app/CommandLine.h"
#include "cli/SystemTexts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

using torvane::app::ImmediateAnswerFor;
using torvane::app::MissingForDailyRun;
using torvane::app::ParseScheduleCommand;
using torvane::settings::RememberedAccount;

// The daily run's task: a time of day in 24 hours, with --force before or
// after it, or its removal, each the whole command line; anything else about
// them is refused with a reason.
TEST(CommandLine, ScheduleCommandsTakeATimeOfDayOrNothing)
{
    struct Case {
        QStringList arguments;
        bool isCommand;
        bool remove;
        QTime at;
        bool force;
        bool refused;
    };
    const Case cases[] = {
        {{"torvane", "--schedule-daily", "09:30"}, true, false, QTime(9, 30), false, false},
        {{"torvane", "--schedule-daily", "9:05"}, true, false, QTime(9, 5), false, false},
        {{"torvane", "--schedule-daily", "23:59"}, true, false, QTime(23, 59), false, false},
        {{"torvane", "--schedule-daily", "0:00"}, true, false, QTime(0, 0), false, false},
        {{"torvane", "--schedule-daily", "09:30", "--force"}, true, false, QTime(9, 30), true, false},
        {{"torvane", "--schedule-daily", "--force", "9:05"}, true, false, QTime(9, 5), true, false},
        {{"torvane", "--unschedule-daily"}, true, true, {}, false, false},
        {{"torvane", "--schedule-daily"}, false, false, {}, false, true},
        {{"torvane", "--schedule-daily", "--force"}, false, false, {}, false, true},
        {{"torvane", "--schedule-daily", "09:30", "--force", "--force"}, false, false, {}, false, true},
        {{"torvane", "--schedule-daily", "09:30", "--FORCE"}, false, false, {}, false, true},
        {{"torvane", "--schedule-daily", "09:30", "-f"}, false, false, {}, false, true},
        {{"torvane", "--schedule-daily", "24:00"}, false, false, {}, false, true},
        {{"torvane", "--schedule-daily", "9:5"}, false, false, {}, false, true},
        {{"torvane", "--schedule-daily", "09:30:00"}, false, false, {}, false, true},
        {{"torvane", "--schedule-daily", "9.30"}, false, false, {}, false, true},
        {{"torvane", "--schedule-daily", "09:30", "r"}, false, false, {}, false, true},
        {{"torvane", "--schedule-daily", "09:30", "10:30"}, false, false, {}, false, true},
        {{"torvane", "--unschedule-daily", "09:30"}, false, false, {}, false, true},
        {{"torvane", "--unschedule-daily", "--force"}, false, false, {}, false, true},
        {{"torvane"}, false, false, {}, false, false},
        {{"torvane", "r"}, false, false, {}, false, false},
        {{"torvane", "--work-once"}, false, false, {}, false, false},
        {{"torvane", "--force", "--schedule-daily", "09:30"}, false, false, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        QString error;
        const auto command = ParseScheduleCommand(c.arguments, &error);
        EXPECT_EQ(command.has_value(), c.isCommand);
        EXPECT_EQ(!error.isEmpty(), c.refused) << error.toStdString();
        if (command) {
            EXPECT_EQ(command->remove, c.remove);
            EXPECT_EQ(command->at, c.at);
            EXPECT_EQ(command->force, c.force);
        }
    }
}

// Before scheduling, the remembered account as the daily run reads it: the
// run's login stops (exit code 3) at an empty account first, then at an
// empty password, whatever the file says about remembering.
TEST(CommandLine, TheDailyRunNeedsARememberedAccountAndItsPassword)
{
    struct Case {
        RememberedAccount remembered;
        const char* missing; // nullptr: nothing is
    };
    const Case cases[] = {
        {{"", "", 0}, "没有记住的帐号"},
        {{"", "secret", 1}, "没有记住的帐号"},
        {{"demo01", "", 1}, "记住的帐号“demo01”没有密码"},
        {{"demo01", "", 0}, "记住的帐号“demo01”没有密码"},
        {{"demo01", "secret", 1}, nullptr},
        {{"demo01", "secret", 0}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remembered.account.toStdString() + " / " + c.remembered.password.toStdString());
        const std::optional<QString> missing = MissingForDailyRun(c.remembered);
        if (!c.missing) {
            EXPECT_FALSE(missing.has_value()) << missing->toStdString();
            continue;
        }
        ASSERT_TRUE(missing.has_value());
        EXPECT_TRUE(missing->startsWith(QString::fromUtf8(c.missing))) << missing->toStdString();
    }
    // It says where the password was looked for.
    EXPECT_TRUE(MissingForDailyRun({"demo01", "", 1})->contains(torvane::cli::CredentialStoreName));
}

TEST(CommandLine, OnlyHelpOrVersionAloneAreAnsweredAtOnce)
{
    struct Case {
        QStringList arguments;
        const char* startsWith; // nullptr: the program starts as usual
    };
    // The match is exact in case, spacing and argument count: "--HELP", " --help" and "--help"
    // followed by "r" all start the program. The version text is given up to its newline, the help
    // only by its opening words.
    const Case cases[] = {
        {{"torvane", "--help"}, "用法：torvane"},
        {{"torvane", "--version"}, "Torvane " TORVANE_VERSION " (客户端版本 1.0.1.120704)\n"},
        {{"torvane"}, nullptr},
        {{"torvane", "r"}, nullptr},
        {{"torvane", "R"}, nullptr},
        {{"torvane", "--help", "r"}, nullptr},
        {{"torvane", "r", "--version"}, nullptr},
        {{"torvane", "-h"}, nullptr},
        {{"torvane", "--HELP"}, nullptr},
        {{"torvane", "--version="}, nullptr},
        {{"torvane", " --help"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const auto answer = ImmediateAnswerFor(c.arguments);
        if (!c.startsWith) {
            EXPECT_FALSE(answer.has_value());
            continue;
        }
        // Stops the test here, since the checks below dereference the answer.
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->exitCode, 0);
        EXPECT_TRUE(answer->text.startsWith(c.startsWith)) << answer->text.toStdString();
        EXPECT_TRUE(answer->text.endsWith('\n'));
    }
}

// The real program, with no display, no session bus and an empty runtime
// folder: it answers, ends with 0, and leaves nothing behind (no lock, no
// settings file).
TEST(CommandLine, TheProgramAnswersWithoutDisplayLockOrKeyring)
{
    QTemporaryDir home;
    QTemporaryDir runtime;
    ASSERT_TRUE(home.isValid() && runtime.isValid());
    const QString executableDir = QFileInfo(QStringLiteral(TORVANE_EXECUTABLE)).absolutePath();
    // The executable's folder may already hold a Dud.ini from an ordinary run, so its presence is
    // compared before and after instead of being required to be absent.
    const bool settingsFileBefore = QFileInfo::exists(QDir(executableDir).filePath(QStringLiteral("Dud.ini")));

    for (const QString& option : {QStringLiteral("--help"), QStringLiteral("--version")}) {
        SCOPED_TRACE(option.toStdString());
        // Built from empty, not from the system environment, so the child inherits no DISPLAY or
        // session bus address; only the three variables below reach it.
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TORVANE_EXECUTABLE), {option});
        ASSERT_TRUE(p.waitForFinished(10000)) << "the program did not end";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_EQ(p.readAllStandardError(), QByteArray());
        const QByteArray out = p.readAllStandardOutput();
        // The program must print byte for byte what the function returns in this process, which
        // ties the real output to the cases checked above.
        EXPECT_EQ(ImmediateAnswerFor({QStringLiteral("torvane"), option})->text, out);
    }
    // Hidden entries are listed too, as a configuration folder such as .config would otherwise go
    // unnoticed.
    EXPECT_EQ(QDir(runtime.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    EXPECT_EQ(QFileInfo::exists(QDir(executableDir).filePath(QStringLiteral("Dud.ini"))), settingsFileBefore);
}

// Linux keeps the daily run in the systemd user timer: the schedule commands
// say so and end with 2, without reading any remembered account first (with
// none remembered, a check would refuse with 4 instead).
TEST(CommandLine, OnLinuxTheScheduleCommandsPointToTheTimer)
{
    QTemporaryDir home;
    QTemporaryDir runtime;
    ASSERT_TRUE(home.isValid() && runtime.isValid());
    for (const QStringList& arguments : {QStringList{"--schedule-daily", "09:30"}, QStringList{"--unschedule-daily"}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TORVANE_EXECUTABLE), arguments);
        ASSERT_TRUE(p.waitForFinished(10000)) << "the program did not end";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 2);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(err.contains(QStringLiteral("systemctl --user enable --now torvane-daily.timer")))
            << err.toStdString();
        EXPECT_FALSE(err.contains(QStringLiteral("帐号"))) << err.toStdString();
    }
}
