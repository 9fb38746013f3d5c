// --help and --version answer on standard output before anything starts;
// every other command line starts the program as before.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

using torvane::app::ImmediateAnswerFor;
using torvane::app::ParseScheduleCommand;

// The daily run's task: a time of day in 24 hours, or its removal, each the
// whole command line; anything else about them is refused with a reason.
TEST(CommandLine, ScheduleCommandsTakeATimeOfDayOrNothing)
{
    // Three outcomes are told apart here: a command was parsed (isCommand), the line was refused
    // with a reason (refused), or it is no schedule command at all and both stay false. No case
    // sets both.
    struct Case {
        QStringList arguments;
        bool isCommand;
        bool remove;
        QTime at;
        bool refused;
    };
    // The hour may have one or two digits but the minutes need two: "9:05" parses to 09:05, while
    // "9:5" is refused. 23:59 is the last minute taken and 24:00 is already out of range. The last
    // three lines must yield neither a command nor an error.
    const Case cases[] = {
        {{"torvane", "--schedule-daily", "09:30"}, true, false, QTime(9, 30), false},
        {{"torvane", "--schedule-daily", "9:05"}, true, false, QTime(9, 5), false},
        {{"torvane", "--schedule-daily", "23:59"}, true, false, QTime(23, 59), false},
        {{"torvane", "--schedule-daily", "0:00"}, true, false, QTime(0, 0), false},
        {{"torvane", "--unschedule-daily"}, true, true, {}, false},
        {{"torvane", "--schedule-daily"}, false, false, {}, true},
        {{"torvane", "--schedule-daily", "24:00"}, false, false, {}, true},
        {{"torvane", "--schedule-daily", "9:5"}, false, false, {}, true},
        {{"torvane", "--schedule-daily", "09:30:00"}, false, false, {}, true},
        {{"torvane", "--schedule-daily", "9.30"}, false, false, {}, true},
        {{"torvane", "--schedule-daily", "09:30", "r"}, false, false, {}, true},
        {{"torvane", "--unschedule-daily", "09:30"}, false, false, {}, true},
        {{"torvane"}, false, false, {}, false},
        {{"torvane", "r"}, false, false, {}, false},
        {{"torvane", "--work-once"}, false, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        // A fresh string for each case, so a reason left by one refused line cannot count against
        // the next.
        QString error;
        const auto command = ParseScheduleCommand(c.arguments, &error);
        EXPECT_EQ(command.has_value(), c.isCommand);
        EXPECT_EQ(!error.isEmpty(), c.refused) << error.toStdString();
        // An ordinary start and a refusal both come back empty, so there is nothing to dereference
        // for them. For a removal the expected time is a null QTime.
        if (command) {
            EXPECT_EQ(command->remove, c.remove);
            EXPECT_EQ(command->at, c.at);
        }
    }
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
