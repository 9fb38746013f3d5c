#pragma once

#include "logic/account/LoginPresenter.h"
#include "logic/account/LoginView.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/HttpFetch.h"
#include "platform/qtcore/QtEventPump.h"
#include "platform/qtcore/QtTimer.h"
#include "service/Catalogue.h"
#include "service/Session.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace torvane::widgets {
class HyperLinkLabel;
}

namespace torvane::ui::account {

// The login window `login`, the program's first window. It loads as it is
// constructed (size and centre, the design text's timer, the account that
// accountMemory remembers, which must outlive the window); the caller shows
// it. hooks.onSignedIn runs after a successful login. Its fetches are made
// by makeFetch (which the program makes so that the windows stay painted
// while a fetch waits). `Zhuce` opens the registration window modally over
// it, with dialogs for its messages, clock to seed its confirmation code and
// makeFetch for its fetch. `Denglu` is the window's default button: Enter
// anywhere in the window presses it. The two links take the focus by Tab and
// open by Enter or Space.
class LoginWindow final : public QWidget, private logic::account::LoginView {
    Q_OBJECT
public:
    LoginWindow(const service::Catalogue& catalogue, service::Session& session, platform::Dialogs& dialogs,
                const platform::Clock& clock, platform::FetchFactory makeFetch, settings::AccountMemory& accountMemory,
                logic::account::LoginHooks hooks, QWidget* parent = nullptr);
    ~LoginWindow() override;

    // Puts a newly registered account and password into the two boxes.
    void setAccountAndPassword(const QString& account, const QString& password);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setOuterSize(QSize twips) override;
    QString accountText() const override;
    void setAccountText(const QString& text) override;
    QString passwordText() const override;
    void setPasswordText(const QString& text) override;
    bool isRememberChecked() const override;
    void setRememberChecked(bool checked) override;
    void setStatusText(const QString& text) override;
    void setStatusVisible(bool visible) override;
    void focusAccount() override;
    void focusPassword() override;
    void setLoginEnabled(bool enabled) override;

    void openRegistration();

    const service::Catalogue& m_catalogue;
    platform::Dialogs& m_dialogs;
    const platform::Clock& m_clock;
    platform::FetchFactory m_makeFetch;

    QLineEdit* m_UnameInput;
    QLineEdit* m_UpassInput;
    QPushButton* m_Denglu;
    QCheckBox* m_RemUser;
    widgets::HyperLinkLabel* m_Jizhu;
    widgets::HyperLinkLabel* m_Zhuce;
    QLabel* m_StateLab;

    platform::QtTimer m_Timer1;
    std::unique_ptr<platform::HttpFetch> m_UserInet;
    platform::QtEventPump m_eventPump;
    logic::account::LoginPresenter m_attempt;
};

} // namespace torvane::ui::account
