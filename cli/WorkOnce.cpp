#include "cli/WorkOnce.h"

namespace torvane::cli {

ExitCode ExitCodeOf(WorkOnceOutcome outcome)
{
    switch (outcome) {
    case WorkOnceOutcome::Success:
        return ExitCode::Success;
    case WorkOnceOutcome::NoAccount:
        return ExitCode::NoAccount;
    case WorkOnceOutcome::VersionFailed:
    case WorkOnceOutcome::VersionUnanswered:
        return ExitCode::VersionFailed;
    case WorkOnceOutcome::LoginRefused:
        return ExitCode::LoginRefused;
    case WorkOnceOutcome::LoginUnanswered:
        return ExitCode::LoginRefused;
    case WorkOnceOutcome::TimedOut:
        return ExitCode::TimedOut;
    case WorkOnceOutcome::AccountLocked:
        return ExitCode::AccountLocked;
    case WorkOnceOutcome::NoKeywords:
        return ExitCode::NoKeywords;
    }
    return ExitCode::TimedOut;
}

QString UnreachableText(const platform::FetchReport& report)
{
    using platform::FetchFailure;
    QString why;
    switch (report.failureKind) {
    case FetchFailure::NoConnection:
        why = QStringLiteral("连接被拒绝或网络不通");
        break;
    case FetchFailure::UnknownHost:
        why = QStringLiteral("找不到服务器（域名解析失败）");
        break;
    case FetchFailure::TimedOut:
        why = QStringLiteral("连接超时");
        break;
    case FetchFailure::SecureConnection:
        why = QStringLiteral("安全连接（TLS）失败");
        break;
    case FetchFailure::ConnectionBroken:
        why = QStringLiteral("连接中断，回答不完整");
        break;
    case FetchFailure::ProxyUnreachable:
        why = QStringLiteral("连不上代理服务器");
        break;
    case FetchFailure::RedirectRefused:
        why = QStringLiteral("服务把请求转到别的地址，已拒绝");
        break;
    case FetchFailure::None:
    case FetchFailure::Other:
        why = QStringLiteral("网络错误");
        break;
    }
    return QStringLiteral("无法连接服务：") + why;
}

WorkOnce::WorkOnce(const WorkOnceSeams& seams, const service::Catalogue& catalogue, ConsoleStatus& status,
                   std::function<settings::RememberedAccount()> account, std::chrono::milliseconds timeLimit,
                   std::function<void(WorkOnceOutcome)> finished)
    : m_catalogue(catalogue), m_status(status), m_timeLimit(seams.timeLimit), m_limit(timeLimit),
      m_finished(std::move(finished)), m_userInet(seams.userInet), m_loginView(status), m_dialogs(status),
      m_workPage(
          status,
          [this] {
              finish(m_workPage.zhuangtaiCaption() == logic::work::WorkText::Locked ? WorkOnceOutcome::AccountLocked
                                                                                    : WorkOnceOutcome::Success);
          },
          [this] { finish(WorkOnceOutcome::NoKeywords); }),
      m_account(std::move(account)), m_login(m_loginView, seams.timer1, m_userInet, seams.events, m_dialogs, catalogue,
                                             m_session, m_account, {[this] { m_signedIn = true; }}),
      m_cycle(m_workPage, seams.workTimer, seams.proTimer, seams.tijiaoTimer, seams.workInets, seams.workInet,
              seams.events, catalogue, m_session)
{
    m_timeLimit.setOnTick([this] { finish(WorkOnceOutcome::TimedOut); });
}

void WorkOnce::begin()
{
    m_timeLimit.setInterval(static_cast<int>(m_limit.count()));
    m_timeLimit.setEnabled(true);

    // The credential store may let a tick of the time limit run while it waits.
    m_login.load();
    if (m_outcome)
        return;
    m_login.dengluClicked();
    if (m_outcome)
        return;

    if (m_signedIn)
        m_cycle.start();
    else if (m_loginView.missingAccountOrPassword())
        finish(WorkOnceOutcome::NoAccount);
    else if (m_loginView.loginDisabled())
        finish(WorkOnceOutcome::VersionFailed);
    else if (m_userInet.lastUrl() == m_catalogue.versionRequest())
        // An empty answer is the service's own; no answer at all is not.
        finish(m_userInet.lastReply().isEmpty() && m_userInet.lastReport().failureKind != platform::FetchFailure::None
                   ? WorkOnceOutcome::VersionUnanswered
                   : WorkOnceOutcome::VersionFailed);
    else if (m_userInet.lastReply().isEmpty())
        finish(WorkOnceOutcome::LoginUnanswered); // the status line still says the version is being checked
    else
        finish(WorkOnceOutcome::LoginRefused);
}

void WorkOnce::finish(WorkOnceOutcome outcome)
{
    if (m_outcome)
        return;
    m_outcome = outcome;
    m_timeLimit.setInterval(0);
    m_status.close();
    if (m_finished)
        m_finished(outcome);
}

} // namespace torvane::cli
