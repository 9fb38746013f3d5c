#pragma once

#include "logic/account/RegistrationView.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/HttpFetch.h"
#include "service/Catalogue.h"

#include <QString>

#include <functional>

namespace torvane::logic::account {

// The confirmation code for the number n (0 to 9998): the first four
// characters of n in decimal followed by "0000", four characters in all.
QString ConfirmationCode(int n);

// The registration window's logic: its load and the `BtnReg` handler.
class RegistrationPresenter {
public:
    // Gets the new account and password exactly as typed, after a successful
    // registration and before the window closes.
    using RegisteredHook = std::function<void(const QString& account, const QString& password)>;

    // clock seeds the confirmation code at every load; regInet carries the
    // registration request; messages go through dialogs.
    RegistrationPresenter(RegistrationView& view, platform::HttpFetch& regInet, platform::Dialogs& dialogs,
                          const platform::Clock& clock, const service::Catalogue& catalogue,
                          RegisteredHook onRegistered);

    RegistrationPresenter(const RegistrationPresenter&) = delete;
    RegistrationPresenter& operator=(const RegistrationPresenter&) = delete;

    // The window's load: size, registration domain, a new confirmation code.
    void load();
    // A press on `BtnReg`: the checks, then the registration request.
    void btnRegClicked();

    // The code shown in `CfgCodeLab` since the last load.
    const QString& confirmationCode() const { return m_confirmationCode; }

private:
    // Runs the seven checks in order; the first that fails shows its message
    // and moves the focus, and the answer is false.
    bool passesChecks();

    RegistrationView& m_view;
    platform::HttpFetch& m_RegInet;
    platform::Dialogs& m_dialogs;
    const platform::Clock& m_clock;
    const service::Catalogue& m_catalogue;
    RegisteredHook m_onRegistered;
    QString m_confirmationCode;
};

} // namespace torvane::logic::account
