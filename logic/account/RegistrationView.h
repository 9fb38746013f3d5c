#pragma once

#include <QSize>
#include <QString>

namespace torvane::logic::account {

// The registration window `UregFrm` as its logic sees it.
class RegistrationView {
public:
    // The boxes that take the focus when their check fails.
    enum class Box { URegName, URegPass, UCfgPass, WebDomain, UEmail, CfgCode, UQQ };

    virtual ~RegistrationView() = default;

    // Gives the window its outer size (twips).
    virtual void setOuterSize(QSize twips) = 0;

    // A box's text exactly as it stands.
    virtual QString text(Box box) const = 0;
    // Sets the hidden `WebDomain` box.
    virtual void setDomainText(const QString& text) = 0;
    // The caption of `CfgCodeLab`.
    virtual void setCodeCaption(const QString& text) = 0;
    virtual void focus(Box box) = 0;

    // `BtnReg`, the register button.
    virtual void setRegisterEnabled(bool enabled) = 0;

    // Closes the window for good.
    virtual void closeWindow() = 0;
};

} // namespace torvane::logic::account
