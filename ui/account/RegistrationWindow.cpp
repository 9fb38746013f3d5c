#include "ui/account/RegistrationWindow.h"

#include "service/FetchTimeouts.h"
#include "ui/account/TextBoxes.h"
#include "widgets/Accessibility.h"
#include "widgets/Layout.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <chrono>

namespace torvane::ui::account {

namespace {

using widgets::layout::AddBox;
using widgets::layout::Place;

// One of the `ULab` labels (the index is part of its name), sized to its caption.
QLabel* addULab(QWidget* frame, int index, const QString& caption, int left, int top)
{
    return widgets::layout::AddLabel(frame, QStringLiteral("ULab%1").arg(index), caption, left, top);
}

// box is named by its caption and described by the rule beside it (without
// its leading "*"), as a screen reader reads them.
void describe(QLineEdit* box, QLabel* caption, QLabel* rule = nullptr)
{
    widgets::accessibility::LabelBy(caption, box);
    if (rule)
        box->setAccessibleDescription(rule->text().remove(u'*'));
}

} // namespace

// The confirmation code's label: at its designed place and at least its
// designed size, and wide and tall enough for its whole caption in whatever
// font it has (the system's substitute for SimSun, a large font setting).
class CodeLabel final : public QLabel {
public:
    explicit CodeLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

    // Places the label at left, top (twips); width and height (twips) are its least size.
    void place(int left, int top, int width, int height)
    {
        widgets::layout::Place(this, left, top, width, height);
        m_designed = size();
    }

    void setCode(const QString& code)
    {
        setText(code);
        fit();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            fit();
    }

private:
    void fit() { resize(m_designed.expandedTo(sizeHint())); }

    QSize m_designed;
};

RegistrationWindow::RegistrationWindow(const service::Catalogue& catalogue, platform::Dialogs& dialogs,
                                       const platform::Clock& clock, const platform::FetchFactory& makeFetch,
                                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_RegInet(makeFetch(service::RegInetTimeout)),
      m_form(*this, *m_RegInet, dialogs, clock, catalogue,
             [this](const QString& account, const QString& password) { emit registered(account, password); })
{
    setObjectName(QStringLiteral("UregFrm"));
    setWindowTitle(QStringLiteral("Torvane"));
    setModal(true);
    setFont(widgets::layout::SimSun(9));

    auto* title = new QLabel(QStringLiteral("帐号注册"), this);
    title->setObjectName(QStringLiteral("Label1"));
    title->setFont(widgets::layout::SimSun(10.5, true));
    Place(title, 1920, 120, 900, 210);

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("RegFrame"));
    Place(frame, 60, 360, 4575, 3375);

    // Created in tab order; the labels take no focus.
    QLabel* nameCaption = addULab(frame, 0, QStringLiteral("用户名："), 250, 400);
    m_URegName = AddBox(frame, QStringLiteral("URegName"), 1080, 360, 1575, 270);
    m_URegName->setMaxLength(12);
    m_URegName->setToolTip(QStringLiteral("6-12位数字字母组合"));
    SwitchInputMethodOff(m_URegName);
    describe(m_URegName, nameCaption, addULab(frame, 7, QStringLiteral("*6-12位数字字母组合"), 2760, 400));

    QLabel* passCaption = addULab(frame, 1, QStringLiteral("密　码："), 250, 820);
    m_URegPass = AddBox(frame, QStringLiteral("URegPass"), 1080, 770, 1575, 270);
    m_URegPass->setEchoMode(QLineEdit::Password);
    m_URegPass->setMaxLength(12);
    SwitchInputMethodOff(m_URegPass);
    describe(m_URegPass, passCaption, addULab(frame, 8, QStringLiteral("*规则同上"), 2760, 820));

    QLabel* confirmCaption = addULab(frame, 2, QStringLiteral("确认密码："), 90, 1210);
    m_UCfgPass = AddBox(frame, QStringLiteral("UCfgPass"), 1080, 1180, 1575, 270);
    m_UCfgPass->setEchoMode(QLineEdit::Password);
    SwitchInputMethodOff(m_UCfgPass);
    describe(m_UCfgPass, confirmCaption, addULab(frame, 9, QStringLiteral("*规则同上"), 2760, 1210));

    m_WebDomain = AddBox(frame, QStringLiteral("WebDomain"), 3720, 1080, 255, 270);
    m_WebDomain->setMaxLength(50);
    SwitchInputMethodOff(m_WebDomain);
    m_WebDomain->hide();

    QLabel* emailCaption = addULab(frame, 4, QStringLiteral("电子邮件："), 120, 1680);
    m_UEmail = AddBox(frame, QStringLiteral("UEmail"), 1080, 1600, 1575, 270);
    m_UEmail->setMaxLength(50);
    describe(m_UEmail, emailCaption, addULab(frame, 11, QStringLiteral("*必填，密码找回时用"), 2760, 1680));

    QLabel* qqCaption = addULab(frame, 5, QStringLiteral("Q Q："), 570, 2120);
    m_UQQ = AddBox(frame, QStringLiteral("UQQ"), 1080, 2060, 1575, 270);
    describe(m_UQQ, qqCaption);

    QLabel* codeCaption = addULab(frame, 6, QStringLiteral("认证码："), 300, 2530);
    m_CfgCode = AddBox(frame, QStringLiteral("CfgCode"), 1080, 2480, 735, 270);
    SwitchInputMethodOff(m_CfgCode);
    describe(m_CfgCode, codeCaption);

    m_CfgCodeLab = new CodeLabel(frame);
    m_CfgCodeLab->setObjectName(QStringLiteral("CfgCodeLab"));
    m_CfgCodeLab->place(2000, 2500, 480, 210);
    m_CfgCodeLab->setFont(widgets::layout::SimSun(10.5, true));
    QPalette darkRed = m_CfgCodeLab->palette();
    darkRed.setColor(QPalette::WindowText, QColor(192, 0, 0));
    m_CfgCodeLab->setPalette(darkRed);

    m_BtnReg = new QPushButton(QStringLiteral("开始注册"), frame);
    m_BtnReg->setObjectName(QStringLiteral("BtnReg"));
    // The default button: Enter in any box, or on the button, registers like
    // a click (nothing while it is disabled).
    m_BtnReg->setDefault(true);
    Place(m_BtnReg, 1680, 2880, 1215, 375);

    setTabOrder(m_URegName, m_URegPass);
    setTabOrder(m_URegPass, m_UCfgPass);
    setTabOrder(m_UCfgPass, m_WebDomain);
    setTabOrder(m_WebDomain, m_UEmail);
    setTabOrder(m_UEmail, m_UQQ);
    setTabOrder(m_UQQ, m_CfgCode);
    setTabOrder(m_CfgCode, m_BtnReg);

    connect(m_BtnReg, &QPushButton::clicked, this, [this] { m_form.btnRegClicked(); });

    m_form.load();
}

RegistrationWindow::~RegistrationWindow() = default;

void RegistrationWindow::setOuterSize(QSize twips)
{
    widgets::layout::SizeAndCentre(this, twips);
}

QLineEdit* RegistrationWindow::box(Box which) const
{
    switch (which) {
    case Box::URegName:
        return m_URegName;
    case Box::URegPass:
        return m_URegPass;
    case Box::UCfgPass:
        return m_UCfgPass;
    case Box::WebDomain:
        return m_WebDomain;
    case Box::UEmail:
        return m_UEmail;
    case Box::CfgCode:
        return m_CfgCode;
    case Box::UQQ:
        return m_UQQ;
    }
    return nullptr;
}

QString RegistrationWindow::text(Box which) const
{
    return box(which)->text();
}

void RegistrationWindow::setDomainText(const QString& text)
{
    m_WebDomain->setText(text);
}

void RegistrationWindow::setCodeCaption(const QString& text)
{
    m_CfgCodeLab->setCode(text);
    // Read out with the box it is to be typed into.
    m_CfgCode->setAccessibleDescription(text);
}

void RegistrationWindow::focus(Box which)
{
    box(which)->setFocus();
}

void RegistrationWindow::setRegisterEnabled(bool enabled)
{
    m_BtnReg->setEnabled(enabled);
}

void RegistrationWindow::closeWindow()
{
    accept();
}

} // namespace torvane::ui::account
