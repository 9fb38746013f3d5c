#include "ui/account/LoginWindow.h"

#include "service/FetchTimeouts.h"
#include "ui/account/Banner.h"
#include "ui/account/RegistrationWindow.h"
#include "ui/account/TextBoxes.h"
#include "widgets/Accessibility.h"
#include "widgets/HyperLinkLabel.h"
#include "widgets/Layout.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <chrono>

namespace torvane::ui::account {

namespace {

using widgets::layout::AddBox;
using widgets::layout::AddLabel;
using widgets::layout::AddLine;
using widgets::layout::Place;

// A check box that shows only its box, size × size pixels at its left,
// centred in its height; with the focus, the style's focus frame around it.
// (Its caption is for screen readers; a label beside it shows it.)
class BoxOnlyCheckBox final : public QCheckBox {
public:
    BoxOnlyCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {}

    void setBoxSize(int size)
    {
        m_boxSize = size;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStyleOptionButton option;
        initStyleOption(&option);
        option.rect = boxRect();
        QPainter painter(this);
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
        if (hasFocus()) {
            QStyleOptionFocusRect frame;
            frame.initFrom(this);
            frame.rect = rect().intersected(boxRect().adjusted(-1, -1, 1, 1));
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
        }
    }

    bool hitButton(const QPoint& position) const override { return rect().contains(position); }

private:
    QRect boxRect() const
    {
        const int size = std::min({m_boxSize, width(), height()});
        return QRect(0, (height() - size) / 2, size, size);
    }

    int m_boxSize = 13;
};

} // namespace

LoginWindow::LoginWindow(const service::Catalogue& catalogue, service::Session& session, platform::Dialogs& dialogs,
                         const platform::Clock& clock, platform::FetchFactory makeFetch,
                         settings::AccountMemory& accountMemory, logic::account::LoginHooks hooks, QWidget* parent)
    : QWidget(parent), m_catalogue(catalogue), m_dialogs(dialogs), m_clock(clock), m_makeFetch(std::move(makeFetch)),
      m_UserInet(m_makeFetch(service::UserInetTimeout)),
      m_attempt(*this, m_Timer1, *m_UserInet, m_eventPump, dialogs, catalogue, session, accountMemory, std::move(hooks))
{
    widgets::accessibility::InstallInterfaces();
    setObjectName(QStringLiteral("login"));
    setWindowTitle(QStringLiteral("搜索引擎逆向搜索利器"));
    setFont(widgets::layout::SimSun(9));

    auto* banner = new Banner(this);

    QLabel* yhm = AddLabel(this, QStringLiteral("yhm"), QStringLiteral("用户名："), 840, 1200);
    QLabel* mima = AddLabel(this, QStringLiteral("mima"), QStringLiteral("密  码："), 840, 1680);

    // Created in tab order: the account box first, then the password box.
    m_UnameInput = AddBox(this, QStringLiteral("UnameInput"), 1800, 1170, 1875, 300);
    SwitchInputMethodOff(m_UnameInput);
    m_UpassInput = AddBox(this, QStringLiteral("UpassInput"), 1800, 1560, 1875, 300);
    m_UpassInput->setEchoMode(QLineEdit::Password);
    SwitchInputMethodOff(m_UpassInput);
    widgets::accessibility::LabelBy(yhm, m_UnameInput);
    widgets::accessibility::LabelBy(mima, m_UpassInput);

    m_Denglu = new QPushButton(QStringLiteral("登 陆"), this);
    m_Denglu->setObjectName(QStringLiteral("Denglu"));
    // The window's default button: Enter anywhere in the window presses it
    // (keyPressEvent), and the style draws it as the default.
    m_Denglu->setDefault(true);
    Place(m_Denglu, 1080, 2160, 1575, 375);

    // Only the box shows; `Jizhu` beside it is its visible label. The
    // control reaches a little under the label (2820 + 180 > 2985), so the
    // box is drawn only in the part left of the label, clear of it.
    auto* remUser = new BoxOnlyCheckBox(QStringLiteral("记住用户"), this);
    m_RemUser = remUser;
    m_RemUser->setObjectName(QStringLiteral("RemUser"));
    Place(m_RemUser, 2820, 2250, 180, 180);
    m_Jizhu = new widgets::HyperLinkLabel(QStringLiteral("记住用户信息"), this);
    m_Jizhu->setObjectName(QStringLiteral("Jizhu"));
    Place(m_Jizhu, 2985, 2220, 1200, 240);
    // Its focus frame takes one pixel more on each side.
    remUser->setBoxSize(m_Jizhu->x() - m_RemUser->x() - 2);
    m_Zhuce = new widgets::HyperLinkLabel(QStringLiteral("注册新用户"), this);
    m_Zhuce->setObjectName(QStringLiteral("Zhuce"));
    Place(m_Zhuce, 2985, 2415, 1020, 240);

    m_StateLab = new QLabel(QStringLiteral("软件加载完毕！"), this);
    m_StateLab->setObjectName(QStringLiteral("StateLab"));
    // It shows the service's version reply: plain text, never markup.
    m_StateLab->setTextFormat(Qt::PlainText);
    QPalette red = m_StateLab->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    m_StateLab->setPalette(red);
    widgets::layout::MoveTo(m_StateLab, 1680, 2700);
    m_StateLab->adjustSize();

    const QColor silver(192, 192, 192);
    AddLine(this, QStringLiteral("Line1"), silver, 360, 840, 4440, 840);
    AddLine(this, QStringLiteral("Line2"), silver, 600, 360, 600, 2880);
    AddLine(this, QStringLiteral("Line3"), silver, 4200, 360, 4200, 2880);
    banner->raise(); // the side lines run up behind it

    setTabOrder(m_UnameInput, m_UpassInput);
    setTabOrder(m_UpassInput, m_Denglu);
    setTabOrder(m_Denglu, m_RemUser);
    setTabOrder(m_RemUser, m_Jizhu);
    setTabOrder(m_Jizhu, m_Zhuce);

    connect(m_Denglu, &QPushButton::clicked, this, [this] { m_attempt.dengluClicked(); });
    connect(m_Jizhu, &widgets::HyperLinkLabel::clicked, this, [this] { m_attempt.jizhuClicked(); });
    connect(m_Zhuce, &widgets::HyperLinkLabel::clicked, this, &LoginWindow::openRegistration);

    m_attempt.load();
}

LoginWindow::~LoginWindow() = default;

void LoginWindow::setAccountAndPassword(const QString& account, const QString& password)
{
    m_UnameInput->setText(account);
    m_UpassInput->setText(password);
}

void LoginWindow::keyPressEvent(QKeyEvent* event)
{
    // Enter that no control took (a box, the check box, the login button
    // itself) is a click on the default button, which does nothing while it
    // is disabled; a click while an attempt runs is ignored by the attempt.
    // Esc is left alone: closing this window would end the program.
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        if (!event->isAutoRepeat())
            m_Denglu->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LoginWindow::openRegistration()
{
    bool registered = false;
    RegistrationWindow registration(m_catalogue, m_dialogs, m_clock, m_makeFetch, this);
    connect(&registration, &RegistrationWindow::registered, this,
            [this, &registered](const QString& account, const QString& password) {
                registered = true;
                setAccountAndPassword(account, password);
            });
    registration.exec();
    // This window is active again, with the focus where it was (on the
    // link), or after a registration in the password box: ready to sign in
    // with what was filled in.
    raise();
    activateWindow();
    if (registered)
        m_UpassInput->setFocus(Qt::OtherFocusReason);
}

void LoginWindow::setOuterSize(QSize twips)
{
    widgets::layout::SizeAndCentre(this, twips);
}

QString LoginWindow::accountText() const
{
    return m_UnameInput->text();
}

void LoginWindow::setAccountText(const QString& text)
{
    m_UnameInput->setText(text);
}

QString LoginWindow::passwordText() const
{
    return m_UpassInput->text();
}

void LoginWindow::setPasswordText(const QString& text)
{
    m_UpassInput->setText(text);
}

bool LoginWindow::isRememberChecked() const
{
    return m_RemUser->isChecked();
}

void LoginWindow::setRememberChecked(bool checked)
{
    m_RemUser->setChecked(checked);
}

void LoginWindow::setStatusText(const QString& text)
{
    m_StateLab->setText(text);
    m_StateLab->adjustSize();
}

void LoginWindow::setStatusVisible(bool visible)
{
    m_StateLab->setVisible(visible);
}

void LoginWindow::focusAccount()
{
    m_UnameInput->setFocus();
}

void LoginWindow::focusPassword()
{
    m_UpassInput->setFocus();
}

void LoginWindow::setLoginEnabled(bool enabled)
{
    m_Denglu->setEnabled(enabled);
}

} // namespace torvane::ui::account
