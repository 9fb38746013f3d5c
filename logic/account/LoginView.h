#pragma once

#include <QSize>
#include <QString>

namespace torvane::logic::account {

// The login window `login` as its logic sees it.
class LoginView {
public:
    virtual ~LoginView() = default;

    // Gives the window its outer size (twips) and centres it on the screen.
    virtual void setOuterSize(QSize twips) = 0;

    // `UnameInput` and `UpassInput`, exactly as typed.
    virtual QString accountText() const = 0;
    virtual void setAccountText(const QString& text) = 0;
    virtual QString passwordText() const = 0;
    virtual void setPasswordText(const QString& text) = 0;

    // `RemUser`: checked is the value 1, unchecked 0.
    virtual bool isRememberChecked() const = 0;
    virtual void setRememberChecked(bool checked) = 0;

    // `StateLab`, the status line.
    virtual void setStatusText(const QString& text) = 0;
    virtual void setStatusVisible(bool visible) = 0;

    // Keyboard focus into `UnameInput` or `UpassInput`.
    virtual void focusAccount() = 0;
    virtual void focusPassword() = 0;

    // `Denglu`, the login button.
    virtual void setLoginEnabled(bool enabled) = 0;
};

} // namespace torvane::logic::account
