/*
 * Takes a login attempt from the click to the signed-in hook. A click checks that both fields hold
 * text, saves or forgets the account, asks the service for its version and sends the login only
 * when that passes. One timer hides the status texts that are meant to pass, while the others stay
 * until the next text replaces them or a tick hides them. m_LoginBusy spans the whole attempt, so
 * a path that lets the user try again has to clear it.
 */
#include "logic/account/LoginPresenter.h"

#include "platform/Log.h"
#include "service/Replies.h"
#include "service/ReplyTexts.h"

namespace torvane::logic::account {

namespace {

// The window's outer size, in twips.
constexpr QSize LoginWindowSize(4950, 3525);

// How long `StateLab` stays after the load and after a passing status.
constexpr int DesignTextMs = 1000;
constexpr int PassingStatusMs = 3000;

} // namespace

LoginPresenter::LoginPresenter(LoginView& view, platform::Timer& timer1, platform::HttpFetch& userInet,
                               platform::EventPump& eventPump, platform::Dialogs& dialogs,
                               const service::Catalogue& catalogue, service::Session& session,
                               settings::AccountMemory& accountMemory, LoginHooks hooks)
    : m_view(view), m_Timer1(timer1), m_UserInet(userInet), m_eventPump(eventPump), m_dialogs(dialogs),
      m_catalogue(catalogue), m_session(session), m_accountMemory(accountMemory), m_hooks(std::move(hooks))
{
    // The callback holds this presenter's address, so the timer must not tick once the presenter
    // is gone.
    m_Timer1.setOnTick([this] { timer1Tick(); });
    m_Timer1.setInterval(0);
    m_Timer1.setEnabled(true);
}

void LoginPresenter::load()
{
    m_view.setOuterSize(LoginWindowSize);
    m_Timer1.setInterval(DesignTextMs);
    const settings::RememberedAccount remembered = m_accountMemory.load();
    m_view.setAccountText(remembered.account);
    m_view.setPasswordText(remembered.password);
    // Only the value 1 means checked; anything else a hand-edited file holds shows unchecked.
    m_view.setRememberChecked(remembered.remember == 1);
}

void LoginPresenter::timer1Tick()
{
    m_view.setStatusVisible(false);
    // Back to the constructor's value; load() and showPassingStatus() are what set a time again.
    m_Timer1.setInterval(0);
}

void LoginPresenter::jizhuClicked()
{
    m_view.setRememberChecked(!m_view.isRememberChecked());
}

// Leaves the timer alone; a text that should go by itself has to come through showPassingStatus().
void LoginPresenter::showStatus(const QString& text)
{
    m_view.setStatusText(text);
    m_view.setStatusVisible(true);
}

void LoginPresenter::showPassingStatus(const QString& text)
{
    showStatus(text);
    m_Timer1.setInterval(PassingStatusMs);
}

void LoginPresenter::dengluClicked()
{
    // The event processing further down can deliver another click while this attempt is still
    // under way; it ends here.
    if (m_LoginBusy)
        return;
    m_LoginBusy = true;
    // Both texts are copied once, so an edit made while events are processed changes neither the
    // request nor the session.
    const QString account = m_view.accountText();
    const QString password = m_view.passwordText();

    if (account.isEmpty()) {
        showPassingStatus(QStringLiteral("请输入帐号！"));
        m_LoginBusy = false;
        m_view.focusAccount();
        return;
    }
    if (password.isEmpty()) {
        showPassingStatus(QStringLiteral("请输入密码！"));
        m_LoginBusy = false;
        m_view.focusPassword();
        return;
    }

    rememberOrForget(account, password);

    showStatus(QStringLiteral("检查新版本，稍等！"));

    const QString version = m_UserInet.openUrl(m_catalogue.versionRequest());
    if (!version.isEmpty())
        m_UserInet.cancel();
    const service::VersionReply versionKind = service::ClassifyVersionReply(version);
    // Indexed by the enum's numeric value, so the names must follow its order, and a new kind
    // needs a name here or the lookup runs past the end. The same holds for LoginNames.
    static const char* const VersionNames[] = {"no version", "passes", "outdated"};
    qCDebug(platform::log::cycle) << "version check:" << VersionNames[int(versionKind)];
    switch (versionKind) {
    case service::VersionReply::NoVersion:
        showStatus(QStringLiteral("获取版本信息错误,请重试！"));
        m_LoginBusy = false;
        return;
    case service::VersionReply::Outdated:
        // An outdated reply has 5 to 14 characters, so there is always a version text to append.
        showStatus(QStringLiteral("版本过期，请下载最新版：Torvane") + version);
        // Nothing in this class enables the button again, so clearing the busy flag below does not
        // by itself offer another attempt.
        m_view.setLoginEnabled(false);
        m_LoginBusy = false;
        return;
    case service::VersionReply::Passes:
        break;
    }

    const QString reply = m_UserInet.openUrl(
        m_catalogue.loginRequest(service::TrimSpaces(account), service::TrimSpaces(password)));
    m_eventPump.processPendingEvents();
    if (!reply.isEmpty())
        m_UserInet.cancel();
    const service::LoginReply loginKind = service::ClassifyLoginReply(reply);
    static const char* const LoginNames[] = {"network failure",   "illegal",   "server error",
                                             "wrong credentials", "signed in", "unrecognised"};
    // An empty reply would classify as unrecognised, so it is named apart. The line carries only
    // the kind, not the account, the password or the reply.
    qCDebug(platform::log::cycle) << "login:" << (reply.isEmpty() ? "no answer" : LoginNames[int(loginKind)]);
    switch (loginKind) {
    case service::LoginReply::NetworkFailure:
        showStatus(service::ReplyText::NetworkFailure);
        break;
    case service::LoginReply::Illegal:
        showStatus(service::ReplyText::Illegal);
        break;
    case service::LoginReply::ServerError:
        showStatus(service::ReplyText::ServerError);
        break;
    case service::LoginReply::WrongCredentials:
        showPassingStatus(QStringLiteral("帐号信息错误！"));
        break;
    case service::LoginReply::Unrecognised:
        break;
    case service::LoginReply::SignedIn:
        // Returns past the reset below, which keeps the busy flag set.
        signIn(account, password);
        return;
    }
    m_LoginBusy = false;
}

// Remembered as typed, before the service has seen it. A settings file that
// cannot be written is said once in the window's life, in a message box: the
// status line is rewritten by the version check at once. The attempt goes on
// when the box is dismissed.
void LoginPresenter::rememberOrForget(const QString& account, const QString& password)
{
    const bool remember = m_view.isRememberChecked();
    // An unchecked box is a write too: it clears what an earlier login stored, and can fail in the
    // same way.
    const bool written = remember ? m_accountMemory.save(account, password) : m_accountMemory.forget();
    if (written || m_settingsFailureReported)
        return;
    // Set before the box is shown, so the flag already holds while the box is open.
    m_settingsFailureReported = true;
    m_dialogs.show({remember ? QStringLiteral("设置文件 Dud.ini 无法写入，帐号未能记住！")
                             : QStringLiteral("设置文件 Dud.ini 无法写入，记住的帐号未能清除！"),
                    platform::Dialogs::Buttons::Ok,
                    {},
                    platform::Dialogs::Icon::Warning});
}

// LoginBusy stays set: the window is about to go.
void LoginPresenter::signIn(const QString& account, const QString& password)
{
    showStatus(QStringLiteral("登录成功，载入工作窗口.."));
    m_eventPump.processPendingEvents();
    // The session gets the trimmed texts the login request was made from, whereas the account
    // memory got them as typed. Both are set before the hook, so whatever it starts can read them.
    m_session.SessionAccount = service::TrimSpaces(account);
    m_session.SessionPassword = service::TrimSpaces(password);
    // Stays the last step: the caller returns straight after it, so no member is touched once the
    // hook has run.
    m_hooks.onSignedIn();
}

} // namespace torvane::logic::account
