#include "cli/RunWorkOnce.h"

#include "cli/ConsoleStatus.h"
#include "cli/FailureNotice.h"
#include "cli/TerminalText.h"
#include "cli/WorkOnce.h"
#include "cli/WorkOnceOptions.h"
#include "platform/ApplicationTitle.h"
#include "platform/Console.h"
#include "platform/SystemServices.h"
#include "platform/qtcore/LogSink.h"
#include "platform/qtcore/QtEventPump.h"
#include "platform/qtcore/QtTimer.h"
#include "platform/qtcore/SystemClock.h"
#include "service/Catalogue.h"
#include "service/Endpoints.h"
#include "service/FetchTimeouts.h"
#include "settings/DudAccountMemory.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace torvane::cli {

namespace {

// Says why the run failed on standard error, and, when nobody reads that at
// a terminal (the daily timer's run), on the desktop too where the system
// has a way (Windows' Task Scheduler keeps the exit code of its runs instead).
// The message may carry the service's words (the last status).
int fault(ExitCode code, const QString& message)
{
    platform::WriteStandardError(QStringLiteral("torvane: ") + TerminalText(message) + u'\n');
    if (const auto notice = FailureNoticeFor(static_cast<int>(code), message, platform::StandardErrorIsTerminal()))
        if (const auto notifier = platform::MakeRunNotifier())
            notifier->notify(notice->summary, notice->body);
    return static_cast<int>(code);
}

void writeOut(const QByteArray& bytes)
{
    platform::WriteStandardOutput(QString::fromUtf8(bytes));
}

// Logging rules that switch on a category of the program's own ("torvane.…",
// or one for every category, "*") ask for the log's lines on standard error.
bool rulesAskForTheLog(const QString& rules)
{
    for (const QString& rule : rules.split(QRegularExpression(QStringLiteral("[;\\n]")), Qt::SkipEmptyParts)) {
        const QString category = rule.section(u'=', 0, 0).trimmed();
        const QString value = rule.section(u'=', 1).trimmed();
        if (value == u"true" && (category.startsWith(QLatin1String("torvane")) || category.startsWith(u'*')))
            return true;
    }
    return false;
}

QString faultText(WorkOnceOutcome outcome, const QString& lastStatus, const platform::FetchReport& signIn,
                  std::chrono::milliseconds limit)
{
    switch (outcome) {
    case WorkOnceOutcome::Success:
        return {};
    case WorkOnceOutcome::NoAccount:
        return QStringLiteral("没有记住的帐号或密码：请在登录窗口勾选“记住用户信息”登录一次，"
                              "或者使用 --account 帐号 --password-stdin");
    case WorkOnceOutcome::VersionFailed:
        return QStringLiteral("版本检查未通过：") + lastStatus;
    case WorkOnceOutcome::VersionUnanswered:
        return UnreachableText(signIn) + QStringLiteral("，没有检查版本，未能登录");
    case WorkOnceOutcome::LoginRefused:
        return QStringLiteral("登录未被接受：") + lastStatus;
    case WorkOnceOutcome::LoginUnanswered:
        if (signIn.failureKind == platform::FetchFailure::None)
            return QStringLiteral("服务对登录请求的回答是空的，未能登录");
        return UnreachableText(signIn) + QStringLiteral("，登录请求没有得到回答，未能登录");
    case WorkOnceOutcome::AccountLocked:
        return QStringLiteral("工作已完成，但服务显示帐号状态为“锁定”");
    case WorkOnceOutcome::NoKeywords:
        return QStringLiteral("这个帐号还没有关键词，没有可做的工作：请在 Torvane 窗口的“关键词管理”里添加关键词"
                              "（服务回答：%1）")
            .arg(lastStatus);
    case WorkOnceOutcome::TimedOut:
        // The limit is looked at between requests: one under way runs to its own time-out.
        return QStringLiteral("%1 内未能成功（时限在两次请求之间检查，进行中的请求会等到它自己的超时）；最后的状态：%2")
            .arg(FormatDuration(limit), lastStatus);
    }
    return {};
}

} // namespace

settings::RememberedAccount LoadTheRunsRememberedAccount()
{
    // Read exactly as the login window reads it when it loads.
    const auto credentials = platform::MakeSystemCredentialStore();
    return settings::DudAccountMemory(*credentials).load();
}

int RunWorkOnce(int argc, char** argv, const std::function<bool()>& anotherCopyRunning)
{
    // Output nobody reads any longer (`| head -n 1`, a full disk) is lost,
    // and the run goes on to its own exit code.
    platform::PrepareStandardStreams();
    // The log's lines go to the log file, beside the windows' own; standard
    // error (the journal, for the daily timer) is the customer's, and has
    // them only when asked.
    platform::log::InstallLogSink(platform::log::LogFilePath(), platform::log::MaxLogFileBytes,
                                  platform::log::Echo::None);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(platform::ApplicationTitle);

    QString error;
    const auto options = ParseWorkOnceOptions(QCoreApplication::arguments().mid(1), &error);
    if (!options)
        return fault(ExitCode::Usage, error + QStringLiteral("（见 torvane --work-once --help）"));
    if (options->help) {
        writeOut(WorkOnceHelp().toUtf8());
        return static_cast<int>(ExitCode::Success);
    }
    if (options->verbose || rulesAskForTheLog(qEnvironmentVariable("QT_LOGGING_RULES")))
        platform::log::InstallLogSink(platform::log::LogFilePath(), platform::log::MaxLogFileBytes,
                                      platform::log::Echo::StandardError);

    const auto endpoints = service::LoadEndpoints(&error);
    if (!endpoints)
        return fault(ExitCode::Usage, error);

    // A window and a timer never work the same account at once.
    if (anotherCopyRunning())
        return fault(ExitCode::AnotherCopy, QStringLiteral("Torvane 已经在运行，没有开始工作"));

    std::function<settings::RememberedAccount()> account;
    if (options->passwordFromStdin) {
        const auto password = platform::ReadPasswordLine(options->timeLimit);
        if (!password)
            return fault(ExitCode::NoAccount,
                         QStringLiteral("%1 内标准输入没有给出密码").arg(FormatDuration(options->timeLimit)));
        account = [name = options->account, password = *password] {
            return settings::RememberedAccount{name, password, 0};
        };
    } else {
        account = &LoadTheRunsRememberedAccount;
    }

    platform::SystemClock clock;
    const service::Catalogue catalogue(endpoints->serviceRoot, endpoints->searchRoot, clock);
    platform::QtTimer timer1, workTimer, proTimer, tijiaoTimer, timeLimit;
    const auto userInet = platform::MakeSystemFetch(service::UserInetTimeout);
    const auto workInets = platform::MakeSystemFetch(service::WorkInetsTimeout);
    const auto workInet = platform::MakeSystemFetch(service::WorkInetTimeout);
    platform::QtEventPump events;
    const WorkOnceSeams seams{timer1,     *userInet, workTimer, proTimer, tijiaoTimer,
                              *workInets, *workInet, timeLimit, events};

    ConsoleStatus status(&writeOut, clock, platform::StandardOutputIsTerminal());
    WorkOnce run(seams, catalogue, status, std::move(account), options->timeLimit,
                 [](WorkOnceOutcome) { QCoreApplication::exit(); });
    run.begin();
    if (!run.outcome())
        QCoreApplication::exec();

    const WorkOnceOutcome outcome = run.outcome().value_or(WorkOnceOutcome::TimedOut);
    if (outcome == WorkOnceOutcome::Success)
        return static_cast<int>(ExitCode::Success);
    return fault(ExitCodeOf(outcome), faultText(outcome, status.last(), run.lastSignInFetch(), options->timeLimit));
}

} // namespace torvane::cli
