#pragma once

#include "cli/ConsoleStatus.h"
#include "cli/ConsoleViews.h"
#include "cli/WorkOnceOptions.h"
#include "logic/account/LoginPresenter.h"
#include "logic/work/WorkCycle.h"
#include "platform/EventPump.h"
#include "platform/HttpFetch.h"
#include "platform/Timer.h"
#include "service/Catalogue.h"
#include "service/Session.h"
#include "settings/AccountMemory.h"
#include "settings/RememberedAccount.h"

#include <chrono>
#include <functional>
#include <optional>

namespace torvane::cli {

// What the run without windows takes from the platform: the login window's
// `Timer1` and `UserInet`, the work page's three timers and two fetches, a
// timer for the time limit, and the event pump.
struct WorkOnceSeams {
    platform::Timer& timer1;
    platform::HttpFetch& userInet;
    platform::Timer& workTimer;
    platform::Timer& proTimer;
    platform::Timer& tijiaoTimer;
    platform::HttpFetch& workInets;
    platform::HttpFetch& workInet;
    platform::Timer& timeLimit;
    platform::EventPump& events;
};

enum class WorkOnceOutcome {
    Success, // the work run showed the success text
    NoAccount, // the account or the password is empty
    VersionFailed, // the service gave no version, or this client is outdated
    VersionUnanswered, // the service could not be reached for the version
    LoginRefused, // a login reply other than "3"
    LoginUnanswered, // no reply at all to the login request
    TimedOut, // no success within the time limit
    AccountLocked, // the success text, with the account's state shown as locked
    NoKeywords, // the work poll says the account has no keywords
};

ExitCode ExitCodeOf(WorkOnceOutcome outcome);

// "无法连接服务：" and why, in a few words, for a fetch that got no reply.
QString UnreachableText(const platform::FetchReport& report);

// One sign-in and one work run without windows, on the login window's and
// the work cycle's own logic (`LoginPresenter`, `WorkCycle`) through console
// views: the load, one click on "登 陆", and after a successful login one
// click on "开 始"; the run ends with the success text, or at the first poll
// that says the account has no keywords (nothing the run can wait for).
// Nothing but the status lines is shown, and the remembered account is never
// changed.
class WorkOnce {
public:
    // account: the account and password to sign in with, asked once by the
    // login window's load (LoadRememberedAccount, or the command line's).
    // finished runs once, with the outcome; nothing is printed after it.
    WorkOnce(const WorkOnceSeams& seams, const service::Catalogue& catalogue, ConsoleStatus& status,
             std::function<settings::RememberedAccount()> account, std::chrono::milliseconds timeLimit,
             std::function<void(WorkOnceOutcome)> finished);
    WorkOnce(const WorkOnce&) = delete;
    WorkOnce& operator=(const WorkOnce&) = delete;

    // Arms the time limit and runs the login attempt; after a successful
    // login the work run goes on in the timers' ticks. Returns when the
    // attempt is over: with the outcome set unless the work run goes on.
    void begin();

    std::optional<WorkOnceOutcome> outcome() const { return m_outcome; }

    // What became of the login window's last request (the version or the
    // login): why it got no reply, for an outcome that says so.
    platform::FetchReport lastSignInFetch() const { return m_userInet.lastReport(); }

private:
    // UserInet, remembering the request it sent last and its reply.
    class RecordingFetch final : public platform::HttpFetch {
    public:
        explicit RecordingFetch(platform::HttpFetch& fetch) : m_fetch(fetch) {}
        QString openUrl(const QString& url) override
        {
            m_lastUrl = url;
            m_lastReply = m_fetch.openUrl(url);
            return m_lastReply;
        }
        void cancel() override { m_fetch.cancel(); }
        platform::FetchReport lastReport() const override { return m_fetch.lastReport(); }
        const QString& lastUrl() const { return m_lastUrl; }
        const QString& lastReply() const { return m_lastReply; }

    private:
        platform::HttpFetch& m_fetch;
        QString m_lastUrl;
        QString m_lastReply;
    };

    // The login window's account memory as the run sees it: the account it
    // was given. The run signs in with that and leaves the remembered account
    // to the login window: there is nothing to save that could fail.
    class GivenAccount final : public settings::AccountMemory {
    public:
        explicit GivenAccount(std::function<settings::RememberedAccount()> account) : m_account(std::move(account)) {}
        settings::RememberedAccount load() override { return m_account(); }
        bool save(const QString&, const QString&) override { return true; }
        bool forget() override { return true; }

    private:
        std::function<settings::RememberedAccount()> m_account;
    };

    void finish(WorkOnceOutcome outcome);

    const service::Catalogue& m_catalogue;
    ConsoleStatus& m_status;
    platform::Timer& m_timeLimit;
    std::chrono::milliseconds m_limit;
    std::function<void(WorkOnceOutcome)> m_finished;

    service::Session m_session;
    bool m_signedIn = false;
    RecordingFetch m_userInet;
    ConsoleLoginView m_loginView;
    ConsoleDialogs m_dialogs;
    ConsoleWorkPage m_workPage;
    GivenAccount m_account;
    logic::account::LoginPresenter m_login;
    logic::work::WorkCycle m_cycle;
    std::optional<WorkOnceOutcome> m_outcome;
};

} // namespace torvane::cli
