#pragma once

#include "logic/account/LoginView.h"
#include "platform/Dialogs.h"
#include "platform/EventPump.h"
#include "platform/HttpFetch.h"
#include "platform/Timer.h"
#include "service/Catalogue.h"
#include "service/Session.h"
#include "settings/AccountMemory.h"

#include <QString>

#include <functional>

namespace torvane::logic::account {

// What the login window reaches outside itself besides its account memory.
struct LoginHooks {
    // Runs once, after a successful login has filled the session: hides the
    // login window, opens the work window with its browser on the panel login
    // page, and unloads the login window. The attempt touches nothing after
    // calling it, so it may destroy the window (deferred: the call comes from
    // inside the window's own click handler).
    std::function<void()> onSignedIn;
};

// The login window's logic: its load, `Timer1`, the `Jizhu` link and the
// login attempt behind `Denglu`.
class LoginPresenter {
public:
    // Timer1 and UserInet belong to the window; the logic takes over Timer1's
    // tick handler and puts it in its design state (enabled, interval 0).
    // dialogs shows the one message of the login window: a settings file that
    // could not be written. accountMemory fills the boxes at the load and
    // remembers or forgets the account at each attempt; it must outlive this.
    LoginPresenter(LoginView& view, platform::Timer& timer1, platform::HttpFetch& userInet,
                   platform::EventPump& eventPump, platform::Dialogs& dialogs, const service::Catalogue& catalogue,
                   service::Session& session, settings::AccountMemory& accountMemory, LoginHooks hooks);

    LoginPresenter(const LoginPresenter&) = delete;
    LoginPresenter& operator=(const LoginPresenter&) = delete;

    // The window's load: size, the design text's timer, the remembered account.
    void load();
    // A click on `Jizhu` toggles `RemUser`.
    void jizhuClicked();
    // A click on `Denglu`: one login attempt, unless one is already running.
    // The attempt reads `UnameInput` and `UpassInput` once, as it starts, and
    // remembers, sends and signs in with what it read.
    void dengluClicked();

    // True while an attempt runs, and for good after a successful one.
    bool loginBusy() const { return m_LoginBusy; }

private:
    void timer1Tick();
    void showStatus(const QString& text);
    void showPassingStatus(const QString& text);
    void signIn(const QString& account, const QString& password);
    void rememberOrForget(const QString& account, const QString& password);

    LoginView& m_view;
    platform::Timer& m_Timer1;
    platform::HttpFetch& m_UserInet;
    platform::EventPump& m_eventPump;
    platform::Dialogs& m_dialogs;
    const service::Catalogue& m_catalogue;
    service::Session& m_session;
    settings::AccountMemory& m_accountMemory;
    LoginHooks m_hooks;
    bool m_LoginBusy = false;
    bool m_settingsFailureReported = false;
};

} // namespace torvane::logic::account
