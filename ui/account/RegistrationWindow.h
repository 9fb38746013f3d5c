#pragma once

#include "logic/account/RegistrationPresenter.h"
#include "logic/account/RegistrationView.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/HttpFetch.h"
#include "service/Catalogue.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace torvane::ui::account {

class CodeLabel;

// The registration window `UregFrm`, shown modally with exec(). It loads as
// it is constructed: size, the hidden registration domain and a new
// confirmation code. Messages go through dialogs; clock seeds the code; its
// fetch is made by makeFetch.
class RegistrationWindow final : public QDialog, private logic::account::RegistrationView {
    Q_OBJECT
public:
    RegistrationWindow(const service::Catalogue& catalogue, platform::Dialogs& dialogs, const platform::Clock& clock,
                       const platform::FetchFactory& makeFetch, QWidget* parent = nullptr);
    ~RegistrationWindow() override;

signals:
    // A successful registration, just before the window closes: the account
    // and password exactly as typed.
    void registered(const QString& account, const QString& password);

private:
    void setOuterSize(QSize twips) override;
    QString text(Box box) const override;
    void setDomainText(const QString& text) override;
    void setCodeCaption(const QString& text) override;
    void focus(Box box) override;
    void setRegisterEnabled(bool enabled) override;
    void closeWindow() override;

    QLineEdit* box(Box which) const;

    QLineEdit* m_URegName;
    QLineEdit* m_URegPass;
    QLineEdit* m_UCfgPass;
    QLineEdit* m_WebDomain;
    QLineEdit* m_UEmail;
    QLineEdit* m_UQQ;
    QLineEdit* m_CfgCode;
    CodeLabel* m_CfgCodeLab;
    QPushButton* m_BtnReg;

    std::unique_ptr<platform::HttpFetch> m_RegInet;
    logic::account::RegistrationPresenter m_form;
};

} // namespace torvane::ui::account
