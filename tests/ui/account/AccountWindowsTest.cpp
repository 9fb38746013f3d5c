/*
 * Drives the login and registration windows as a user would, by key, mouse and accessibility
 * action, and checks what they then show. The fixture builds the windows on fakes and on a service
 * that cannot be reached, so a sign-in attempt runs to its failure; the tests that need a real
 * answer start a local server first. Results are read from the widgets, the recorded dialogs, the
 * session, and one shared log that holds memory changes and sign-ins in their order. Controls are
 * found by object name, so renaming one in a window breaks tests here. Keyboard tests must make
 * the window active before they send keys or ask for the focus.
 */
#include "ui/account/LoginWindow.h"
#include "ui/account/RegistrationWindow.h"

#include "devserver/DevServer.h"
#include "platform/Twips.h"
#include "tests/support/FakeAccountMemory.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SystemServices.h"
#include "tests/support/VirtualClock.h"
#include "widgets/HyperLinkLabel.h"
#include "widgets/Layout.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace torvane;
using namespace torvane::testing;
using torvane::logic::account::LoginHooks;
using torvane::ui::account::LoginWindow;
using torvane::ui::account::RegistrationWindow;

namespace {

// Searches all descendants of window, not just its direct children, and the type must match as
// well as the name. A missing child marks the test as failed but does not stop it, and the caller
// gets null; tests that go on to use several controls therefore assert on the pointers first.
template <typename T>
T* Child(QWidget* window, const char* name)
{
    T* child = window->findChild<T*>(QString::fromLatin1(name));
    if (!child)
        ADD_FAILURE() << "no " << name;
    return child;
}

// Converts a place given in twips (1440 to the inch) to pixels at the widget's own logical
// resolution, so expectations hold at any scaling. At 96 dpi a pixel is 15 twips: 1800, 1170,
// 1875, 300 becomes x 120, y 78, 125 wide and 20 high.
QRect Twips(QWidget* widget, int left, int top, int width, int height)
{
    return platform::twips::Rect(left, top, width, height, widgets::layout::LogicalDpi(widget));
}

// The size in pixels of window's inside when its outside measures outer
// twips.
QSize ClientSizeForOuterTwips(QWidget* window, QSize outer)
{
    const double dpi = widgets::layout::LogicalDpi(window);
    // The inside is worked out in twips from the outer size alone, with no window passed in; only
    // the result is scaled to pixels. QWidget::size() leaves the frame out, so this is the value
    // to compare it with.
    const QSize client = platform::twips::ClientSizeForOuter(outer);
    return {platform::twips::ToPixels(client.width(), dpi), platform::twips::ToPixels(client.height(), dpi)};
}

// The widget that Tab moves the focus to from widget.
QWidget* AfterTab(QWidget* widget)
{
    // The window must already be active: in an inactive one setFocus only notes the widget for
    // later, and QApplication::focusWidget() would not return it.
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_Tab);
    return QApplication::focusWidget();
}

// Runs check on the modal window once it is open (a click or key opens it
// and returns only when it has closed); false when none opened.
bool WhileModal(const std::function<void()>& open, const std::function<void(QWidget*)>& check)
{
    // Set before check runs and never cleared, so check runs at most once. Check may handle events
    // itself, for instance by typing, and a later tick of the timer would otherwise enter it again
    // while the same window is still open.
    bool seen = false;
    // A modal window runs its own event loop inside open(), and this timer fires in that loop;
    // that is how check gets its turn while open() has not returned. Check has to bring the window
    // to its close, or open() stays blocked and the test hangs.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || seen)
            return;
        seen = true;
        check(modal);
    });
    // Started before open(), since nothing after that call runs until the modal window has closed.
    poll.start(20);
    open();
    return seen;
}

// What a screen reader is told about a control: its role and its name.
struct Accessible {
    QAccessible::Role role;
    QString name;
};

Accessible AccessibleOf(QWidget* widget)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    // Without an interface the result is a role and a name that match no expected row, so the test
    // reports a readable mismatch instead of dereferencing null.
    if (!iface)
        return {QAccessible::NoRole, QStringLiteral("(no interface)")};
    return {iface->role(), iface->text(QAccessible::Name)};
}

bool InputMethodOff(QLineEdit* box)
{
    // Without this attribute Qt offers the box no input method, so keys arrive as plain characters
    // rather than as a composition.
    return !box->testAttribute(Qt::WA_InputMethodEnabled);
}

// Shows window and waits until it is on the screen.
bool ShownExposed(QWidget& window)
{
    // Enough for tests of geometry, painting and mouse clicks. Being exposed does not mean having
    // the keyboard, so tests that look at the focus use ShownActive instead.
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

// Shows window and waits until it is the active window, the one keys go to.
bool ShownActive(QWidget& window)
{
    window.show();
    // Showing a window does not by itself make it active on every platform, so activation is asked
    // for and then waited for; the result is false if it does not come in time.
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Fills in the open registration window by keyboard, with the code its label
// shows, and presses Enter in the code's box.
void RegisterByKeyboard(QWidget* registration, const QString& account)
{
    // The code is read from the label of this very window, so the table has to be built for each
    // window anew. The password is typed the same into both boxes, and its 8 letters and digits
    // lie within the 6 to 12 that the registration accepts.
    const struct {
        const char* box;
        QString text;
    } typed[] = {{"URegName", account},    {"URegPass", "secret99"},
                 {"UCfgPass", "secret99"}, {"UEmail", "kb@example.com"},
                 {"UQQ", "12345"},         {"CfgCode", Child<QLabel>(registration, "CfgCodeLab")->text()}};
    for (const auto& t : typed)
        QTest::keyClicks(Child<QLineEdit>(registration, t.box), t.text);
    QTest::keyClick(Child<QLineEdit>(registration, "CfgCode"), Qt::Key_Return);
}

// Holds what the windows are built on and at most one window of each kind. GoogleTest makes a new
// fixture for each test, so the log, the dialogs and the remembered account start afresh there,
// but not between the rows of a loop inside one test, which must clear them itself.
class AccountWindowsTest : public ::testing::Test {
protected:
    LoginHooks hooks()
    {
        // Writes to the same log as the account memory, so a test can check the order of the two:
        // {"forget", "signed in"} means the memory was dealt with before the sign-in was
        // announced.
        return {[this] { log << QStringLiteral("signed in"); }};
    }

    // The test's login window, on the fixture's seams, asking the service
    // that from names (by default one that cannot be reached). A test that
    // asks again has the earlier window closed and a new one made.
    LoginWindow& loginWindow(const service::Catalogue& from)
    {
        // The old window is destroyed before the new one is built; assignment alone would do it
        // afterwards, with both alive for a moment and the old one still able to hold the focus.
        // References and child pointers from an earlier call are dangling from here on.
        m_login.reset();
        m_login = std::make_unique<LoginWindow>(from, session, dialogs, clock, torvane::testing::SystemWindowFetch(),
                                                memory, hooks());
        return *m_login;
    }
    LoginWindow& loginWindow() { return loginWindow(catalogue); }

    // The test's registration window, likewise.
    RegistrationWindow& registrationWindow()
    {
        m_registration.reset();
        // This window is tied to the service that cannot be reached. Tests that register an
        // account for real open the window from the link in a login window made on standIn.
        m_registration = std::make_unique<RegistrationWindow>(catalogue, dialogs, clock,
                                                              torvane::testing::SystemWindowFetch());
        return *m_registration;
    }

    // Starts the stand-in service on 127.0.0.1; standIn names it.
    bool startStandIn()
    {
        // The catalogue is made only after the server has started, from the addresses it then
        // reports. On failure standIn stays empty, so the caller must assert on the result before
        // it uses *standIn.
        server.emplace();
        if (!server->start())
            return false;
        standIn.emplace(QString::fromStdString(server->serviceRoot()), QString::fromStdString(server->searchRoot()),
                        clock);
        return true;
    }

    // Declared ahead of catalogue, which is built on it. The order of these members matters: they
    // are made from top to bottom and destroyed in reverse.
    VirtualClock clock;
    FakeDialogs dialogs;
    // Nothing listens on port 9 of the loopback: every fetch fails at once.
    service::Catalogue catalogue{QStringLiteral("http://127.0.0.1:9/"), QStringLiteral("http://127.0.0.1:9/search/"),
                                 clock};
    // Shared with the login window; after a sign-in the account's name can be read here in
    // SessionAccount.
    service::Session session;
    // Must stay above memory, which is given this list when it is made and adds its "save ..." and
    // "forget" entries to it.
    QStringList log;
    // The login window fills its boxes from this account. A test that wants them empty assigns an
    // empty value to memory.stored, and does so before it makes the window.
    torvane::testing::FakeAccountMemory memory{log, {QStringLiteral("saved_user"), QStringLiteral("saved_pw"), 1}};
    std::optional<devserver::DevServer> server;
    std::optional<service::Catalogue> standIn;

private:
    // Closed before the seams they use.
    std::unique_ptr<LoginWindow> m_login;
    std::unique_ptr<RegistrationWindow> m_registration;
};

TEST_F(AccountWindowsTest, LoginWindowHasItsControls)
{
    LoginWindow& window = loginWindow();
    ASSERT_TRUE(ShownExposed(window));

    EXPECT_EQ(window.objectName(), "login");
    EXPECT_EQ(window.windowTitle(), QStringLiteral("搜索引擎逆向搜索利器"));

    struct Text {
        const char* name;
        QString text;
    };
    // The check is skipped for a label that is missing, as Child has already reported it, and the
    // remaining labels are still compared.
    for (const Text& t : {Text{"yhm", "用户名："}, Text{"mima", "密  码："}, Text{"StateLab", "软件加载完毕！"},
                          Text{"Jizhu", "记住用户信息"}, Text{"Zhuce", "注册新用户"}})
        if (auto* label = Child<QLabel>(&window, t.name)) {
            EXPECT_EQ(label->text(), t.text) << t.name;
        }
    auto* denglu = Child<QPushButton>(&window, "Denglu");
    auto* remUser = Child<QCheckBox>(&window, "RemUser");
    auto* uname = Child<QLineEdit>(&window, "UnameInput");
    auto* upass = Child<QLineEdit>(&window, "UpassInput");
    auto* stateLab = Child<QLabel>(&window, "StateLab");
    // Child only records a failure, so this stops the test before a null pointer is used below.
    ASSERT_TRUE(denglu && remUser && uname && upass && stateLab);
    EXPECT_EQ(denglu->text(), QStringLiteral("登 陆"));
    EXPECT_EQ(remUser->text(), QStringLiteral("记住用户"));

    // Filled from the remembered account.
    EXPECT_EQ(uname->text(), "saved_user");
    EXPECT_EQ(upass->text(), "saved_pw");
    EXPECT_TRUE(remUser->isChecked());

    EXPECT_EQ(uname->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(upass->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(InputMethodOff(uname));
    EXPECT_TRUE(InputMethodOff(upass));

    EXPECT_EQ(uname->geometry(), Twips(&window, 1800, 1170, 1875, 300));
    EXPECT_EQ(upass->geometry(), Twips(&window, 1800, 1560, 1875, 300));
    EXPECT_EQ(denglu->geometry(), Twips(&window, 1080, 2160, 1575, 375));
    // Only the corner is compared, so the size is passed as zero; the label's size is not part of
    // the expectation.
    EXPECT_EQ(stateLab->pos(), Twips(&window, 1680, 2700, 0, 0).topLeft());
    EXPECT_TRUE(stateLab->isVisible());
    EXPECT_EQ(stateLab->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    for (const char* name : {"Line1", "Line2", "Line3"})
        if (auto* line = Child<QFrame>(&window, name)) {
            EXPECT_EQ(line->palette().color(QPalette::Window), QColor(192, 192, 192)) << name;
        }
    // Ties the line to the banner above it: at 96 dpi, 840 twips are 56 pixels, the height
    // expected of the banner below.
    EXPECT_EQ(Child<QFrame>(&window, "Line1")->geometry().top(), Twips(&window, 0, 840, 0, 0).top());

    auto* banner = Child<QWidget>(&window, "Banner");
    ASSERT_TRUE(banner);
    // These are pixels, not twips: unlike the boxes, the banner is expected at the same size
    // whatever the resolution.
    EXPECT_EQ(banner->geometry(), QRect(0, 0, 327, 56));
    // The band is blue at its left end, and the name is drawn in white on it.
    const QImage picture = banner->grab().toImage();
    EXPECT_LT(picture.pixelColor(3, 3).red(), 40);
    EXPECT_GT(picture.pixelColor(3, 3).blue(), 120);
    // Looks at columns 60 to 179 and rows 0 to 55, 6720 pixels, and counts the purely white ones.
    // Smoothed edges of the letters are mixed colours and do not count, so the limit of 300 is
    // kept low enough to allow for different text rendering.
    int whiteInName = 0;
    for (int y = 0; y < 56; ++y)
        for (int x = 60; x < 180; ++x)
            whiteInName += picture.pixelColor(x, y) == QColor(Qt::white);
    EXPECT_GT(whiteInName, 300);

    // At 96 dpi the outer size is 330 by 235 pixels; the helper takes off the frame before the
    // comparison.
    EXPECT_EQ(window.size(), ClientSizeForOuterTwips(&window, QSize(4950, 3525)));
}

TEST_F(AccountWindowsTest, LoginWindowTabOrderStartsWithTheAccountThenThePassword)
{
    LoginWindow& window = loginWindow();
    ASSERT_TRUE(ShownActive(window));
    auto* uname = Child<QLineEdit>(&window, "UnameInput");
    auto* upass = Child<QLineEdit>(&window, "UpassInput");
    // Checked before AfterTab, which sets the focus itself and would hide where the window put it
    // on opening.
    EXPECT_EQ(QApplication::focusWidget(), uname);
    EXPECT_EQ(AfterTab(uname), upass);
    EXPECT_EQ(AfterTab(upass), Child<QPushButton>(&window, "Denglu"));
}

TEST_F(AccountWindowsTest, EnterInThePasswordBoxStartsAnAttempt)
{
    // With nothing remembered the account box opens empty, which the first attempt below depends
    // on.
    memory.stored = {};
    LoginWindow& window = loginWindow();
    ASSERT_TRUE(ShownActive(window));
    auto* uname = Child<QLineEdit>(&window, "UnameInput");
    auto* upass = Child<QLineEdit>(&window, "UpassInput");
    auto* stateLab = Child<QLabel>(&window, "StateLab");

    // An empty account: the attempt stops at its first check.
    upass->setFocus();
    QTest::keyClick(upass, Qt::Key_Return);
    EXPECT_EQ(stateLab->text(), QStringLiteral("请输入帐号！"));
    EXPECT_TRUE(stateLab->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), uname);

    // Both boxes typed: the whole attempt runs against a service that cannot be reached.
    QTest::keyClicks(uname, QStringLiteral("abc"));
    upass->setFocus();
    QTest::keyClicks(upass, QStringLiteral("pw"));
    // Key_Enter is the key on the number pad and Key_Return the main one; Qt tells them apart, so
    // both are tried in this test.
    QTest::keyClick(upass, Qt::Key_Enter);
    // One entry after two attempts: the first stopped before it touched the memory. The missing
    // "signed in" shows that the second did not get through.
    EXPECT_EQ(log, QStringList{"forget"});
    EXPECT_EQ(stateLab->text(), QStringLiteral("获取版本信息错误,请重试！"));
}

TEST_F(AccountWindowsTest, ScreenReadersGetEveryControlsRoleAndName)
{
    // Neither window is shown: the roles, names and descriptions have to be there as soon as the
    // windows are built.
    LoginWindow& login = loginWindow();
    RegistrationWindow& registration = registrationWindow();
    struct Row {
        QWidget* window;
        const char* control; // nullptr: the window itself
        QAccessible::Role role;
        QString name;
    };
    const Row rows[] = {
        {&login, nullptr, QAccessible::Window, "搜索引擎逆向搜索利器"},
        {&login, "UnameInput", QAccessible::EditableText, "用户名"},
        {&login, "UpassInput", QAccessible::EditableText, "密码"},
        {&login, "Denglu", QAccessible::PushButton, "登 陆"},
        {&login, "RemUser", QAccessible::CheckBox, "记住用户"},
        {&login, "Jizhu", QAccessible::Link, "记住用户信息"},
        {&login, "Zhuce", QAccessible::Link, "注册新用户"},
        {&registration, nullptr, QAccessible::Dialog, "Torvane"},
        {&registration, "URegName", QAccessible::EditableText, "用户名"},
        {&registration, "URegPass", QAccessible::EditableText, "密码"},
        {&registration, "UCfgPass", QAccessible::EditableText, "确认密码"},
        {&registration, "UEmail", QAccessible::EditableText, "电子邮件"},
        {&registration, "UQQ", QAccessible::EditableText, "QQ"},
        {&registration, "CfgCode", QAccessible::EditableText, "认证码"},
        {&registration, "BtnReg", QAccessible::PushButton, "开始注册"},
    };
    for (const Row& row : rows) {
        QWidget* widget = row.control ? Child<QWidget>(row.window, row.control) : row.window;
        if (!widget)
            continue;
        const Accessible seen = AccessibleOf(widget);
        // Names the row in a failure message, such as "login.Denglu"; for the window itself
        // nothing follows the dot.
        const QString what = row.window->objectName() + u'.' + QString::fromLatin1(row.control ? row.control : "");
        EXPECT_EQ(seen.role, row.role) << what.toStdString();
        EXPECT_EQ(seen.name, row.name) << what.toStdString();
    }

    // The password boxes say so; the rule beside a box, and the code to type,
    // are read with it.
    for (QWidget* box : {Child<QWidget>(&login, "UpassInput"), Child<QWidget>(&registration, "URegPass"),
                         Child<QWidget>(&registration, "UCfgPass")})
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(box)->state().passwordEdit)
            << box->objectName().toStdString();
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(Child<QWidget>(&login, "UnameInput"))->state().passwordEdit);
    auto description = [&](const char* box) {
        return QAccessible::queryAccessibleInterface(Child<QWidget>(&registration, box))
            ->text(QAccessible::Description);
    };
    // The label beside the box starts with a star, as the test of the registration window's
    // controls expects; the description read out leaves it out.
    EXPECT_EQ(description("URegName"), QStringLiteral("6-12位数字字母组合"));
    EXPECT_EQ(description("UEmail"), QStringLiteral("必填，密码找回时用"));
    EXPECT_EQ(description("CfgCode"), Child<QLabel>(&registration, "CfgCodeLab")->text());

    // A link is pressed like a button.
    QAccessibleInterface* jizhu = QAccessible::queryAccessibleInterface(Child<QWidget>(&login, "Jizhu"));
    ASSERT_TRUE(jizhu->actionInterface());
    // Compared with the state before the action, so the check holds whichever way the box stood at
    // first.
    const bool wasChecked = Child<QCheckBox>(&login, "RemUser")->isChecked();
    jizhu->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_NE(Child<QCheckBox>(&login, "RemUser")->isChecked(), wasChecked);
}

TEST_F(AccountWindowsTest, TabReachesEveryLoginControlAndTheLinksOpenByEnterOrSpace)
{
    LoginWindow& window = loginWindow();
    ASSERT_TRUE(ShownActive(window));
    // The first name is repeated at the end, so the seven entries give six steps and the last one
    // proves that Tab wraps from Zhuce back to the account box.
    const char* order[] = {"UnameInput", "UpassInput", "Denglu", "RemUser", "Jizhu", "Zhuce", "UnameInput"};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        EXPECT_EQ(AfterTab(Child<QWidget>(&window, order[i])), Child<QWidget>(&window, order[i + 1])) << order[i];

    // With the focus, a link shows the style's focus frame.
    auto* jizhu = Child<widgets::HyperLinkLabel>(&window, "Jizhu");
    auto* remUser = Child<QCheckBox>(&window, "RemUser");
    // Taken before the link has the focus. The later picture is of the same link with the same
    // text, so a difference comes from the focus.
    const QImage unfocused = jizhu->grab().toImage();
    jizhu->setFocus(Qt::TabFocusReason);
    EXPECT_NE(jizhu->grab().toImage(), unfocused) << "no focus frame on the focused link";

    // Enter and Space activate a link as a click does (and Enter there is
    // not a click on the default button).
    EXPECT_TRUE(remUser->isChecked());
    QTest::keyClick(jizhu, Qt::Key_Space);
    EXPECT_FALSE(remUser->isChecked());
    QTest::keyClick(jizhu, Qt::Key_Return);
    EXPECT_TRUE(remUser->isChecked());
    // Had Enter on the link also pressed the default button, the attempt would have left an entry
    // from the account memory here.
    EXPECT_TRUE(log.isEmpty()) << log.join(u',').toStdString();

    // A mouse click still does not take the focus from where the user types.
    auto* upass = Child<QLineEdit>(&window, "UpassInput");
    upass->setFocus();
    QTest::mouseClick(jizhu, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), upass);

    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        auto* zhuce = Child<widgets::HyperLinkLabel>(&window, "Zhuce");
        zhuce->setFocus(Qt::TabFocusReason);
        QString seenModal;
        // The key opens a modal window and returns only once it is closed, so the callback must
        // close it. The name is copied out there and compared afterwards, when the window may no
        // longer exist.
        EXPECT_TRUE(WhileModal([&] { QTest::keyClick(zhuce, key); },
                               [&](QWidget* modal) {
                                   seenModal = modal->objectName();
                                   modal->close();
                               }))
            << "key " << key;
        EXPECT_EQ(seenModal, "UregFrm");
    }
}

TEST_F(AccountWindowsTest, EnterAnywhereInTheLoginWindowPressesDengluButEscDoesNothing)
{
    const struct {
        const char* focus;
        Qt::Key key;
        bool attempt;
    } rows[] = {
        {"UnameInput", Qt::Key_Return, true},  {"UnameInput", Qt::Key_Enter, true},
        {"UpassInput", Qt::Key_Return, true},  {"Denglu", Qt::Key_Return, true},
        {"Denglu", Qt::Key_Enter, true},       {"RemUser", Qt::Key_Return, true},
        {"UnameInput", Qt::Key_Escape, false}, {"Denglu", Qt::Key_Escape, false},
    };
    for (const auto& row : rows) {
        // The log belongs to the fixture and outlives each window. Together with the new window
        // made below, this starts every row with an empty log and the opening text in the state
        // label, which the Escape rows expect to find unchanged.
        log.clear();
        LoginWindow& window = loginWindow();
        ASSERT_TRUE(ShownActive(window));
        auto* denglu = Child<QPushButton>(&window, "Denglu");
        // Being the default button is what lets Enter reach it from the text boxes and the check
        // box.
        EXPECT_TRUE(denglu->isDefault());
        QWidget* focus = Child<QWidget>(&window, row.focus);
        focus->setFocus();
        QTest::keyClick(focus, row.key);
        const QString what = QStringLiteral("%1, key %2").arg(QLatin1String(row.focus)).arg(row.key);
        // One attempt (the remembered account is saved once), against a
        // service that cannot be reached.
        EXPECT_EQ(log, row.attempt ? QStringList{"save saved_user saved_pw"} : QStringList{}) << what.toStdString();
        EXPECT_EQ(Child<QLabel>(&window, "StateLab")->text(),
                  row.attempt ? QStringLiteral("获取版本信息错误,请重试！") : QStringLiteral("软件加载完毕！"))
            << what.toStdString();
        // Esc closes a QDialog by default, so the Escape rows need to see that the window is still
        // there.
        EXPECT_TRUE(window.isVisible()) << what.toStdString();
    }
}

// Enter as the system delivers it to the window: a press, repeats while the
// key is held (a release and a press, both marked as repeats), the release.
enum class EnterEvent { Press, Repeat, Release };

// Sends the keys to the native window, and Qt passes them on to whichever widget has the focus, so
// a caller chooses the target by setting the focus. The window must have been shown, or it has no
// handle yet. Unlike QTest::keyClick, this can mark events as repeats.
void Deliver(QWidget* window, EnterEvent event)
{
    QWindow* handle = window->windowHandle();
    const QString text = QStringLiteral("\r");
    switch (event) {
    case EnterEvent::Press:
        QTest::simulateEvent(handle, true, Qt::Key_Return, Qt::NoModifier, text, false);
        break;
    case EnterEvent::Repeat:
        QTest::simulateEvent(handle, false, Qt::Key_Return, Qt::NoModifier, text, true);
        QTest::simulateEvent(handle, true, Qt::Key_Return, Qt::NoModifier, text, true);
        break;
    case EnterEvent::Release:
        QTest::simulateEvent(handle, false, Qt::Key_Return, Qt::NoModifier, text, false);
        break;
    }
}

TEST_F(AccountWindowsTest, EachEnterTheUserPressesIsOneAttemptAndHoldingItIsNoMore)
{
    using enum EnterEvent;
    // Each row is a sequence of key events and the attempts it may cause. The held key delivers
    // eight events, a press, three repeats of two events each and a release, yet counts once. A
    // lone release occurs when the press went to another window that has since closed, and must
    // start nothing.
    const struct {
        const char* what;
        std::vector<EnterEvent> events;
        int attempts;
    } rows[] = {
        {"a tap", {Press, Release}, 1},
        {"two taps", {Press, Release, Press, Release}, 2},
        {"held", {Press, Repeat, Repeat, Repeat, Release}, 1},
        {"held, then a tap", {Press, Repeat, Release, Press, Release}, 2},
        {"a release alone", {Release}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        log.clear();
        LoginWindow& window = loginWindow();
        ASSERT_TRUE(ShownActive(window));
        Child<QLineEdit>(&window, "UpassInput")->setFocus();
        for (const EnterEvent event : row.events)
            Deliver(&window, event);
        // Each attempt saves the remembered account once, then finds the
        // service unreachable.
        EXPECT_EQ(log, QStringList(row.attempts, QStringLiteral("save saved_user saved_pw")));
    }
}

TEST_F(AccountWindowsTest, TheRemUserBoxStaysClearOfItsCaption)
{
    LoginWindow& window = loginWindow();
    ASSERT_TRUE(ShownExposed(window));
    auto* remUser = Child<QCheckBox>(&window, "RemUser");
    auto* jizhu = Child<QLabel>(&window, "Jizhu");
    // The control keeps its designed place, reaching under the caption...
    EXPECT_EQ(remUser->geometry(), Twips(&window, 2820, 2250, 180, 180));
    // Guards the loop below: if the box ended left of the caption, there would be no overlap to
    // examine and the test would pass without proving anything. At 96 dpi the box covers columns
    // 188 to 199.
    ASSERT_GT(remUser->geometry().right(), jizhu->x() - 1);
    // ...but draws nothing there, checked or not.
    for (bool checked : {false, true}) {
        remUser->setChecked(checked);
        const QImage drawn = remUser->grab().toImage();
        const QColor background = window.palette().color(QPalette::Window);
        // The caption's left edge in the box's own coordinates, less one, so a free column beside
        // the caption is checked as well.
        for (int x = jizhu->x() - remUser->x() - 1; x < drawn.width(); ++x)
            for (int y = 0; y < drawn.height(); ++y)
                EXPECT_EQ(drawn.pixelColor(x, y), background) << "x " << x << ", y " << y << ", checked " << checked;
    }
}

TEST_F(AccountWindowsTest, JizhuTogglesRemUser)
{
    LoginWindow& window = loginWindow();
    ASSERT_TRUE(ShownExposed(window));
    auto* remUser = Child<QCheckBox>(&window, "RemUser");
    auto* jizhu = Child<widgets::HyperLinkLabel>(&window, "Jizhu");
    ASSERT_TRUE(remUser && jizhu);
    EXPECT_TRUE(remUser->isChecked());
    QTest::mouseClick(jizhu, Qt::LeftButton);
    EXPECT_FALSE(remUser->isChecked());
    // A second click shows that the caption toggles the box rather than merely clearing it.
    QTest::mouseClick(jizhu, Qt::LeftButton);
    EXPECT_TRUE(remUser->isChecked());
}

TEST_F(AccountWindowsTest, ZhuceOpensTheRegistrationWindowModallyAndClosingItReturns)
{
    LoginWindow& window = loginWindow();
    ASSERT_TRUE(ShownExposed(window));
    QString seenModal;
    bool closed = false;
    // Queued before the click, because the click does not return while the registration window is
    // open; the callback then runs in that window's event loop. If no window opened, the name
    // stays empty and closed stays false.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        seenModal = modal ? modal->objectName() : QString();
        if (modal)
            closed = modal->close();
    });
    QTest::mouseClick(Child<widgets::HyperLinkLabel>(&window, "Zhuce"), Qt::LeftButton);
    EXPECT_EQ(seenModal, "UregFrm");
    EXPECT_TRUE(closed);
    // The modal state must be gone, or the login window would stay visible but take no input.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(AccountWindowsTest, RegistrationWindowHasItsControlsAndLimits)
{
    RegistrationWindow& window = registrationWindow();
    ASSERT_TRUE(ShownExposed(window));

    EXPECT_EQ(window.objectName(), "UregFrm");
    EXPECT_EQ(window.windowTitle(), "Torvane");

    struct Text {
        const char* name;
        QString text;
    };
    for (const Text& t : {Text{"Label1", "帐号注册"}, Text{"ULab0", "用户名："}, Text{"ULab7", "*6-12位数字字母组合"},
                          Text{"ULab1", "密　码："}, Text{"ULab8", "*规则同上"}, Text{"ULab2", "确认密码："},
                          Text{"ULab9", "*规则同上"}, Text{"ULab4", "电子邮件："},
                          Text{"ULab11", "*必填，密码找回时用"}, Text{"ULab5", "Q Q："}, Text{"ULab6", "认证码："}})
        if (auto* label = Child<QLabel>(&window, t.name)) {
            EXPECT_EQ(label->text(), t.text) << t.name;
        }
    EXPECT_EQ(Child<QPushButton>(&window, "BtnReg")->text(), QStringLiteral("开始注册"));
    EXPECT_TRUE(Child<QPushButton>(&window, "BtnReg")->isEnabled());

    struct Box {
        const char* name;
        int maxLength;
        bool masked;
        bool inputMethodOff;
        QRect twips;
    };
    // 32767 is the default of QLineEdit, so the boxes with that value set no limit of their own.
    // The e-mail and QQ boxes are the two that leave input methods on.
    const Box boxes[] = {
        {"URegName", 12, false, true, {1080, 360, 1575, 270}},
        {"URegPass", 12, true, true, {1080, 770, 1575, 270}},
        {"UCfgPass", 32767, true, true, {1080, 1180, 1575, 270}},
        {"WebDomain", 50, false, true, {3720, 1080, 255, 270}},
        {"UEmail", 50, false, false, {1080, 1600, 1575, 270}},
        {"UQQ", 32767, false, false, {1080, 2060, 1575, 270}},
        {"CfgCode", 32767, false, true, {1080, 2480, 735, 270}},
    };
    for (const Box& b : boxes) {
        auto* box = Child<QLineEdit>(&window, b.name);
        if (!box)
            continue;
        EXPECT_EQ(box->maxLength(), b.maxLength) << b.name;
        EXPECT_EQ(box->echoMode(), b.masked ? QLineEdit::Password : QLineEdit::Normal) << b.name;
        EXPECT_EQ(InputMethodOff(box), b.inputMethodOff) << b.name;
        EXPECT_EQ(box->geometry(), Twips(box, b.twips.x(), b.twips.y(), b.twips.width(), b.twips.height())) << b.name;
    }
    auto* name = Child<QLineEdit>(&window, "URegName");
    // Sixteen letters are typed and the limit of 12 keeps "abcdefghijkl"; the rest are dropped as
    // they arrive.
    QTest::keyClicks(name, QStringLiteral("abcdefghijklmnop"));
    EXPECT_EQ(name->text(), "abcdefghijkl");
    EXPECT_EQ(name->toolTip(), QStringLiteral("6-12位数字字母组合"));

    auto* domain = Child<QLineEdit>(&window, "WebDomain");
    // The box is hidden but still carries its text, so both are checked; it also has a row in the
    // table above.
    EXPECT_FALSE(domain->isVisible());
    EXPECT_EQ(domain->text(), "torvane.com");

    auto* code = Child<QLabel>(&window, "CfgCodeLab");
    EXPECT_EQ(code->text().size(), 4);
    EXPECT_EQ(code->palette().color(QPalette::WindowText), QColor(192, 0, 0));
    EXPECT_TRUE(code->font().bold());
    EXPECT_DOUBLE_EQ(code->font().pointSizeF(), 10.5);
    EXPECT_TRUE(Child<QLabel>(&window, "Label1")->font().bold());

    EXPECT_EQ(window.size(), ClientSizeForOuterTwips(&window, QSize(4800, 4275)));
}

// The code is typed from its label: no digit may be cut off, whatever font
// the system gives it (another family, larger type on a high-DPI screen).
TEST_F(AccountWindowsTest, TheConfirmationCodeShowsWholeInAnyFont)
{
    RegistrationWindow& window = registrationWindow();
    ASSERT_TRUE(ShownExposed(window));
    auto* code = Child<QLabel>(&window, "CfgCodeLab");
    ASSERT_NE(code, nullptr);
    // The designed place is a minimum: the label keeps this top left corner and may grow to the
    // right and downwards, but not shrink below 480 by 210 twips.
    const QRect designed = Twips(code, 2000, 2500, 480, 210);
    EXPECT_EQ(code->textFormat(), Qt::PlainText);

    for (const double points : {10.5, 16.0, 28.0, 48.0}) {
        SCOPED_TRACE(points);
        for (const bool wide : {false, true}) {
            QFont font = widgets::layout::SimSun(points, true);
            // A spacing of 200 per cent adds each character's own width after it, which stands in
            // for a font family with much wider digits.
            if (wide)
                font.setLetterSpacing(QFont::PercentageSpacing, 200);
            // Nothing else is called before the sizes are read, so the label has to adjust itself
            // to the change of font alone.
            code->setFont(font);
            const QFontMetrics metrics(code->font());
            EXPECT_GE(code->width(), metrics.horizontalAdvance(code->text())) << "wide " << wide;
            // The size hint can exceed the bare text width, as it takes in the label's margins
            // too.
            EXPECT_GE(code->width(), code->sizeHint().width()) << "wide " << wide;
            EXPECT_GE(code->height(), metrics.height()) << "wide " << wide;
            EXPECT_EQ(code->pos(), designed.topLeft());
            EXPECT_GE(code->width(), designed.width());
            EXPECT_GE(code->height(), designed.height());
        }
    }
}

TEST_F(AccountWindowsTest, RegistrationWindowTabOrderFollowsTheBoxes)
{
    RegistrationWindow& window = registrationWindow();
    ASSERT_TRUE(ShownActive(window));
    // The hidden domain box is skipped.
    const char* order[] = {"URegName", "URegPass", "UCfgPass", "UEmail", "UQQ", "CfgCode", "BtnReg"};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        EXPECT_EQ(AfterTab(Child<QWidget>(&window, order[i])), Child<QWidget>(&window, order[i + 1])) << order[i];
}

TEST_F(AccountWindowsTest, EnterInAnyRegistrationBoxOrOnTheButtonRegisters)
{
    for (const char* focus : {"URegName", "URegPass", "UCfgPass", "UEmail", "UQQ", "CfgCode", "BtnReg"}) {
        // The dialogs are recorded in the fixture, so those of the previous row would otherwise
        // spoil the count of one below.
        dialogs.shown.clear();
        RegistrationWindow& window = registrationWindow();
        ASSERT_TRUE(ShownActive(window));
        QWidget* widget = Child<QWidget>(&window, focus);
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_Return);
        // The checks ran: the empty account name fails the first one.
        ASSERT_EQ(dialogs.shown.size(), 1u) << focus;
        EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("帐号只能为6-12位数字字母组合。")) << focus;
        EXPECT_EQ(QApplication::focusWidget(), Child<QLineEdit>(&window, "URegName")) << focus;
    }
}

// The whole way by keyboard against the stand-in service: open the
// registration window from the link, leave it with Esc, open it again,
// register with Enter, and sign-in is one Enter away.
TEST_F(AccountWindowsTest, AfterRegisteringTheLoginWindowIsActiveWithTheFocusInThePassword)
{
    // Has to come before the login window is made, as that is built on *standIn, which is empty
    // until the server runs.
    ASSERT_TRUE(startStandIn()) << "the stand-in service could not bind a port on 127.0.0.1";
    memory.stored = {};
    LoginWindow& window = loginWindow(*standIn);
    ASSERT_TRUE(ShownActive(window));
    auto* zhuce = Child<widgets::HyperLinkLabel>(&window, "Zhuce");
    auto* upass = Child<QLineEdit>(&window, "UpassInput");

    // Esc closes it; the focus is back on the link, in the active login window.
    zhuce->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(WhileModal([&] { QTest::keyClick(zhuce, Qt::Key_Space); },
                           [](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); }));
    // The window system hands activation back in its own time after the modal window closes, so it
    // is waited for. The focus is checked only afterwards, since it follows the activation.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 5000));
    EXPECT_EQ(QApplication::focusWidget(), zhuce);

    ASSERT_TRUE(WhileModal([&] { QTest::keyClick(zhuce, Qt::Key_Return); },
                           [](QWidget* modal) { RegisterByKeyboard(modal, QStringLiteral("keyboard1")); }));
    // Stops the test before back() is called on an empty record.
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().text, QStringLiteral("注册成功！点击确定开始登陆！"));
    // Asks the server itself, so the success message is not the only proof that the account was
    // created.
    EXPECT_TRUE(server->account("keyboard1").has_value());
    EXPECT_EQ(Child<QLineEdit>(&window, "UnameInput")->text(), QStringLiteral("keyboard1"));
    EXPECT_EQ(upass->text(), QStringLiteral("secret99"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 5000));
    EXPECT_EQ(QApplication::focusWidget(), upass);
}

// Registered by keyboard, the user presses Enter once, with neither Tab nor
// a click first, and is signed in with the new account.
TEST_F(AccountWindowsTest, AfterRegisteringOneEnterSignsIn)
{
    ASSERT_TRUE(startStandIn()) << "the stand-in service could not bind a port on 127.0.0.1";
    memory.stored = {};
    LoginWindow& window = loginWindow(*standIn);
    ASSERT_TRUE(ShownActive(window));
    auto* zhuce = Child<widgets::HyperLinkLabel>(&window, "Zhuce");
    zhuce->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(WhileModal([&] { QTest::keyClick(zhuce, Qt::Key_Return); },
                           [](QWidget* modal) { RegisterByKeyboard(modal, QStringLiteral("keyboard2")); }));
    ASSERT_EQ(dialogs.shown.back().text, QStringLiteral("注册成功！点击确定开始登陆！"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 5000));

    // No widget is named: the key goes to the window and lands where the focus was left after
    // registering. Setting the focus here would defeat the test.
    Deliver(&window, EnterEvent::Press);
    Deliver(&window, EnterEvent::Release);
    // Nothing was remembered in this test, so the attempt logs "forget" rather than a save, and
    // then the sign-in. A second attempt from the same key would add further entries.
    EXPECT_EQ(log, QStringList({"forget", "signed in"}));
    EXPECT_EQ(session.SessionAccount, QStringLiteral("keyboard2"));
}

TEST_F(AccountWindowsTest, RegistrationWindowReportsAFailedCheckAndFocusesTheBox)
{
    RegistrationWindow& window = registrationWindow();
    ASSERT_TRUE(ShownActive(window));
    // Six letters just meet the lower limit, so the name passes and the check goes on to the
    // password, whose three letters fail.
    QTest::keyClicks(Child<QLineEdit>(&window, "URegName"), QStringLiteral("abcdef"));
    QTest::keyClicks(Child<QLineEdit>(&window, "URegPass"), QStringLiteral("abc"));
    QTest::mouseClick(Child<QPushButton>(&window, "BtnReg"), Qt::LeftButton);
    // The boxes after the password are still empty, yet there is one message, because the first
    // failed check ends the attempt.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("密码只能为6-12位数字字母组合。"));
    EXPECT_EQ(QApplication::focusWidget(), Child<QLineEdit>(&window, "URegPass"));
}

} // namespace
