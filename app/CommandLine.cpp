#include "app/CommandLine.h"

#include "service/Catalogue.h"

#include "cli/RunWorkOnce.h"
#include "cli/SystemTexts.h"
#include "platform/ApplicationTitle.h"
#include "platform/Console.h"
#include "platform/DailySchedule.h"

#include <QCoreApplication>

namespace torvane::app {
namespace {

const QString HelpText = QStringLiteral("用法：torvane [r]\n"
                                        "      torvane --work-once [选项]\n"
                                        "      torvane --check-connection\n"
                                        "\n"
                                        "Torvane：搜索排名服务的桌面客户端。不带参数时打开登录窗口。\n"
                                        "\n"
                                        "  r          已有一个 Torvane 在运行时，仍然启动这一个\n"
                                        "  --help     显示这段说明并退出\n"
                                        "  --version  显示版本并退出\n"
                                        "  --work-once  不开窗口：登录、完成一次工作后退出（每天运行一次即可）；\n"
                                        "             它的选项和退出码见 torvane --work-once --help\n"
                                        "  --check-connection  检查能否连上服务：显示服务地址、所用的代理及其来源，\n"
                                        "             请求一次版本文件并显示结果（可把这段输出发给客服）。\n"
                                        "             退出码：0 服务已回答；1 服务或代理回答了错误；\n"
                                        "             2 命令行或服务地址有误；3 没有收到任何回答\n"
                                        "\n");

const QString ScheduleSwitch = QStringLiteral("--schedule-daily");
const QString UnscheduleSwitch = QStringLiteral("--unschedule-daily");
const QString ForceSwitch = QStringLiteral("--force");

QStringList argumentsOf(int argc, const char* const* argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// Text for the user: on standard output, or in a message box for a program
// with windows that has none.
void say(const QString& text, bool fault)
{
    // This test comes first, so without standard output errors go to the box as well. Trimming
    // drops the closing line breaks, which only stream output needs.
    if (!platform::HasStandardOutput())
        platform::ShowTextInBox(text.trimmed());
    else if (fault)
        platform::WriteStandardError(QStringLiteral("torvane: ") + text);
    else
        platform::WriteStandardOutput(text);
}

// The remembered account exactly as the daily run reads it.
settings::RememberedAccount rememberedAsTheRunReadsIt(int argc, char** argv)
{
    int count = argc;
    QCoreApplication app(count, argv);
    QCoreApplication::setApplicationName(platform::ApplicationTitle);
    return cli::LoadTheRunsRememberedAccount();
}

} // namespace

std::optional<ImmediateAnswer> ImmediateAnswerFor(const QStringList& arguments)
{
    // The program's name plus one option makes two entries. "torvane --help r" has three and gets
    // no answer here.
    if (arguments.size() != 2)
        return std::nullopt;
    if (arguments[1] == u"--help")
        return ImmediateAnswer{(HelpText + cli::StoragePlacesHelp).toUtf8(), 0};
    if (arguments[1] == u"--version")
        return ImmediateAnswer{QStringLiteral("Torvane %1 (客户端版本 %2)\n")
                                   .arg(QStringLiteral(TORVANE_VERSION), service::VersionTag)
                                   .toUtf8(),
                               0};
    return std::nullopt;
}

std::optional<int> AnswerImmediateOptions(int argc, const char* const* argv)
{
    const std::optional<ImmediateAnswer> answer = ImmediateAnswerFor(argumentsOf(argc, argv));
    if (!answer)
        return std::nullopt;
    // A program with windows started without a console (Windows) answers in
    // a message box instead.
    say(QString::fromUtf8(answer->text), false);
    return answer->exitCode;
}

std::optional<ScheduleCommand> ParseScheduleCommand(const QStringList& arguments, QString* error)
{
    if (arguments.size() < 2 || (arguments[1] != ScheduleSwitch && arguments[1] != UnscheduleSwitch))
        return std::nullopt;
    if (arguments[1] == UnscheduleSwitch) {
        if (arguments.size() == 2)
            return ScheduleCommand{true, {}, false};
        *error = QStringLiteral("%1 不带其他参数").arg(UnscheduleSwitch);
        return std::nullopt;
    }
    QStringList rest = arguments.mid(2);
    const bool force = rest.removeOne(ForceSwitch);
    const QTime at = rest.size() == 1 && rest[0].size() <= 5 ? QTime::fromString(rest[0], QStringLiteral("H:mm"))
                                                             : QTime();
    if (!at.isValid()) {
        *error = QStringLiteral("%1 需要一个时间，例如 %1 09:30（可再加 %2）").arg(ScheduleSwitch, ForceSwitch);
        return std::nullopt;
    }
    return ScheduleCommand{false, at, force};
}

std::optional<QString> MissingForDailyRun(const settings::RememberedAccount& remembered)
{
    // The run's login checks the account first, then the password.
    if (remembered.account.isEmpty())
        return QStringLiteral("没有记住的帐号");
    if (remembered.password.isEmpty())
        return QStringLiteral("记住的帐号“%1”没有密码（%2里没有）").arg(remembered.account, cli::CredentialStoreName);
    return std::nullopt;
}

std::optional<int> AnswerScheduleOptions(int argc, char** argv)
{
    QString error;
    const std::optional<ScheduleCommand> command = ParseScheduleCommand(argumentsOf(argc, argv), &error);
    if (!command && error.isEmpty())
        return std::nullopt;
    if (!command) {
        say(error + u'\n', true);
        return int(ScheduleExit::Usage);
    }
    // Where there is no scheduler the command only says what to use instead.
    if (!command->remove && platform::HasDailyScheduler()) {
        if (const std::optional<QString> missing = MissingForDailyRun(rememberedAsTheRunReadsIt(argc, argv))) {
            if (!command->force) {
                say(QStringLiteral("没有安排每日工作：%1，每天的运行都会以退出码 3 结束（没有记住的帐号或密码）。"
                                   "请先在登录窗口勾选“记住用户信息”登录一次；仍要安排，请用 "
                                   "torvane %2 %3 %4\n")
                        .arg(*missing, ScheduleSwitch, command->at.toString(QStringLiteral("HH:mm")), ForceSwitch),
                    true);
                return int(ScheduleExit::RunWouldFail);
            }
            say(QStringLiteral("注意：%1，每天的运行都会以退出码 3 结束（没有记住的帐号或密码），"
                               "直到您在登录窗口勾选“记住用户信息”登录一次\n")
                    .arg(*missing),
                true);
        }
    }
    const platform::ScheduleOutcome outcome = command->remove ? platform::UnscheduleDailyRun()
                                                              : platform::ScheduleDailyRun(command->at);
    using Result = platform::ScheduleOutcome::Result;
    say(outcome.text + u'\n', outcome.result != Result::Done);
    switch (outcome.result) {
    case Result::Done:
        return int(ScheduleExit::Done);
    case Result::Refused:
        return int(ScheduleExit::SchedulerRefused);
    case Result::NoScheduler:
        return int(ScheduleExit::Usage);
    case Result::UnsafeFolder:
        return int(ScheduleExit::UnsafeFolder);
    }
    return int(ScheduleExit::SchedulerRefused);
}

} // namespace torvane::app
