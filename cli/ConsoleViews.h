#pragma once

#include "cli/ConsoleStatus.h"
#include "logic/account/LoginView.h"
#include "logic/work/WorkPage.h"
#include "platform/Dialogs.h"

#include <functional>

// The login window and the work page as the run without windows shows them:
// their status lines go to the console, and what a window would let the user
// do next (type a missing account, see the button disabled, press Start
// again) becomes the end of the run.
namespace torvane::cli {

// The login window without a window. Its boxes hold the account and password
// the run signs in with; the remember box is always unchecked, and the run's
// hooks leave the remembered account as it is.
class ConsoleLoginView final : public logic::account::LoginView {
public:
    explicit ConsoleLoginView(ConsoleStatus& status) : m_status(status) {}

    void setOuterSize(QSize) override {}
    QString accountText() const override { return m_account; }
    void setAccountText(const QString& text) override { m_account = text; }
    QString passwordText() const override { return m_password; }
    void setPasswordText(const QString& text) override { m_password = text; }
    bool isRememberChecked() const override { return false; }
    void setRememberChecked(bool) override {}
    // Every status the attempt shows is printed; hiding it afterwards is not.
    void setStatusText(const QString& text) override { m_status.show(text); }
    void setStatusVisible(bool) override {}
    // The attempt asks the user for what is missing.
    void focusAccount() override { m_missingAccountOrPassword = true; }
    void focusPassword() override { m_missingAccountOrPassword = true; }
    // Only an outdated client disables the login button.
    void setLoginEnabled(bool enabled) override { m_loginDisabled = !enabled; }

    // The attempt found the account or the password empty.
    bool missingAccountOrPassword() const { return m_missingAccountOrPassword; }
    bool loginDisabled() const { return m_loginDisabled; }

private:
    ConsoleStatus& m_status;
    QString m_account;
    QString m_password;
    bool m_missingAccountOrPassword = false;
    bool m_loginDisabled = false;
};

// The work page without a window. `PBar` prints each new text (the ticker
// writes the same text every 100 ms), `Zhuangtai` prints "状态：" and its
// caption, and the progress bar is drawn on a terminal. onRest runs when
// `StartBtn` is enabled again after the run started: the run is over.
// onNoKeywords runs once `PBar` says the account has no keywords, which no
// waiting changes: only the customer can add them.
class ConsoleWorkPage final : public logic::work::WorkPage {
public:
    ConsoleWorkPage(ConsoleStatus& status, std::function<void()> onRest, std::function<void()> onNoKeywords = {})
        : m_status(status), m_onRest(std::move(onRest)), m_onNoKeywords(std::move(onNoKeywords))
    {
    }

    // The caption `Zhuangtai` shows: the account's state, empty until a work
    // order said it.
    const QString& zhuangtaiCaption() const { return m_zhuangtai; }

    void setPBarText(const QString& text) override;
    void setProgressMaximum(int maximum) override { m_maximum = maximum; }
    int progressValue() const override { return m_value; }
    void setProgressValue(int value) override;
    bool isProgressEnabled() const override { return m_progressEnabled; }
    void setProgressEnabled(bool enabled) override { m_progressEnabled = enabled; }
    void setZhuangtaiCaption(const QString& caption) override;
    void setZhuangtaiColour(logic::work::Rgb) override {}
    void setStartBtnEnabled(bool enabled) override;
    void setStopBtnEnabled(bool) override {}

private:
    ConsoleStatus& m_status;
    std::function<void()> m_onRest;
    std::function<void()> m_onNoKeywords;
    // The design state of the work page.
    QString m_pbar = QStringLiteral("准备工作");
    QString m_zhuangtai;
    int m_maximum = 100;
    int m_value = 0;
    bool m_progressEnabled = false;
    bool m_startEnabled = true;
};

// Message boxes without a window: the text is printed as a status line, and
// nobody is there to choose, so a Yes/No box answers No (as closing it would).
class ConsoleDialogs final : public platform::Dialogs {
public:
    explicit ConsoleDialogs(ConsoleStatus& status) : m_status(status) {}

    Answer show(const Message& message) override
    {
        m_status.show(message.text);
        return message.buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
    }

private:
    ConsoleStatus& m_status;
};

} // namespace torvane::cli
