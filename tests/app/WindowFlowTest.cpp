// The whole program in its real windows against the stand-in service:
// register, sign in, see the work window with the panel signed in, run work,
// quit.
#include "tests/app/WindowFlowFixture.h"
#include "tests/support/AccessibleTree.h"
#include "ui/work/WorkWindow.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <QDir>
#include <QFile>
#include <QMap>
#include <iostream>

#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>

using namespace torvane;
using namespace torvane::testing;
using torvane::devserver::Endpoint;

namespace {

// The text of the page the embedded browser shows now.
QString pageText(platform::Browser* browser)
{
    auto text = std::make_shared<std::optional<QString>>(); // may be answered after we gave up
    browser->readBodyText([text](std::optional<QString> t) { *text = t.value_or(QString()); });
    QDeadlineTimer deadline(5000);
    while (!text->has_value() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return text->value_or(QString());
}

// The browser engine's page (renderer) processes among this process's descendants.
int pageProcesses()
{
    QMap<qint64, qint64> parents;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            parents.insert(pid, fields.at(1).toLongLong());
    }
    int pages = 0;
    for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
        qint64 ancestor = it.value();
        while (ancestor > 1 && ancestor != getpid())
            ancestor = parents.value(ancestor, 0);
        if (ancestor != getpid())
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(it.key()));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains("--type=renderer"))
            ++pages;
    }
    return pages;
}

} // namespace

TEST_F(WindowFlowTest, ANewcomerRegistersSignsInAndRunsWork)
{
    auto flow = startFlow();
    QPointer<QWidget> login = flow->loginWindow();
    ASSERT_TRUE(login);
    ASSERT_TRUE(waitUntil([&] { return login->isVisible(); }));
    EXPECT_EQ(login->windowTitle(), QStringLiteral("搜索引擎逆向搜索利器"));

    // The registration window opens modally from the link; fill it in from
    // inside its own event loop.
    bool registered = false;
    QTimer filler;
    QObject::connect(&filler, &QTimer::timeout, [&] {
        QWidget* reg = QApplication::activeModalWidget();
        if (!reg || reg->objectName() != QLatin1String("UregFrm") || registered)
            return;
        registered = true;
        EXPECT_EQ(reg->windowTitle(), QStringLiteral("Torvane"));
        child<QLineEdit>(reg, "URegName")->setText(QStringLiteral("newbie01"));
        child<QLineEdit>(reg, "URegPass")->setText(QStringLiteral("secret99"));
        child<QLineEdit>(reg, "UCfgPass")->setText(QStringLiteral("secret99"));
        child<QLineEdit>(reg, "UEmail")->setText(QStringLiteral("newbie@example.com"));
        child<QLineEdit>(reg, "UQQ")->setText(QStringLiteral("123456"));
        child<QLineEdit>(reg, "CfgCode")->setText(child<QLabel>(reg, "CfgCodeLab")->text());
        child<QPushButton>(reg, "BtnReg")->click();
    });
    filler.start(50);
    QTest::mouseClick(child<QWidget>(login, "Zhuce"), Qt::LeftButton);
    filler.stop();

    ASSERT_TRUE(registered) << "the registration window did not open";
    ASSERT_FALSE(m_dialogs.shown.empty());
    EXPECT_EQ(m_dialogs.shown.back().text, QStringLiteral("注册成功！点击确定开始登陆！"));
    EXPECT_EQ(child<QLineEdit>(login, "UnameInput")->text(), QStringLiteral("newbie01"));
    EXPECT_EQ(child<QLineEdit>(login, "UpassInput")->text(), QStringLiteral("secret99"));
    const auto account = m_server.account("newbie01");
    ASSERT_TRUE(account);
    EXPECT_EQ(account->domain, "torvane.com");

    // The newcomer adds a keyword in the panel (here straight on the service).
    auto withKeyword = *account;
    withKeyword.keywords.push_back("torvane");
    m_server.addAccount(withKeyword);

    // One click signs in: the work window opens, the login window goes.
    QTest::mouseClick(child<QPushButton>(login, "Denglu"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return flow->workWindow() && flow->workWindow()->isVisible(); }));
    ASSERT_TRUE(waitUntil([&] { return login.isNull(); })) << "the login window was not unloaded";
    EXPECT_EQ(flow->session().SessionAccount, QStringLiteral("newbie01"));

    // The panel browser signs in by itself, out of sight.
    ASSERT_TRUE(waitUntil([&] { return m_server.count(Endpoint::PanelLogin) == 1; }));
    for (const auto& r : m_server.requests())
        if (r.endpoint == Endpoint::PanelLogin) {
            EXPECT_EQ(r.query.at("SeoUser"), "newbie01");
            EXPECT_EQ(r.query.at("SeoPass"), "secret99");
        }

    // Work runs to its success text.
    QWidget* work = flow->workWindow();
    EXPECT_EQ(child<QLabel>(work, "HSeoname")->text(), QStringLiteral("newbie01"));
    QTest::mouseClick(child<QPushButton>(work, "StartBtn"), Qt::LeftButton);
    const QString success = QStringLiteral("成功！ 　　　　（一天提交一次就可以了）效果不满意可申请全额退款！");
    EXPECT_TRUE(waitUntil([&] { return child<QLineEdit>(work, "PBar")->text() == success; }, 40000))
        << child<QLineEdit>(work, "PBar")->text().toStdString();
    EXPECT_EQ(child<QLabel>(work, "Zhuangtai")->text(), QStringLiteral("正常"));
    EXPECT_EQ(m_server.count(Endpoint::Search), 1u);

    // The keyword tab shows the service's keyword page in the browser; when
    // the panel session is gone, the browser signs in again by itself.
    auto* tabs = child<QTabBar>(work, "tbsOptions");
    auto* browser = child<QWidget>(work, "WebInternet");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_TRUE(waitUntil([&] { return pageText(flow->browser()).contains(QStringLiteral("torvane")); }))
        << pageText(flow->browser()).toStdString();
    EXPECT_GT(browser->x(), 0);
    EXPECT_LT(browser->x(), work->width());
    m_server.expireSessions();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_TRUE(waitUntil([&] { return m_server.count(Endpoint::PanelLogin) == 2; }));
    EXPECT_TRUE(waitUntil([&] {
        const QString text = pageText(flow->browser());
        return text.contains(QStringLiteral("关键词管理")) && text.contains(QStringLiteral("torvane"));
    })) << pageText(flow->browser()).toStdString();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_GT(browser->x(), work->width()) << "the browser still covers the work page";

    // A confirmed close ends the program.
    m_dialogs.setNextAnswer(platform::Dialogs::Answer::Yes);
    work->close();
    EXPECT_EQ(m_dialogs.shown.back().text, QStringLiteral("确定退出吗？"));
    EXPECT_EQ(m_programEnds, 1);
}

TEST_F(WindowFlowTest, WithoutItsBrowserLibraryTheProgramSaysSoAndWorkGoesOn)
{
    QTemporaryDir empty;
    auto flow = startFlow(empty.path());
    QWidget* login = flow->loginWindow();
    child<QLineEdit>(login, "UnameInput")->setText(QStringLiteral("demo01"));
    child<QLineEdit>(login, "UpassInput")->setText(QStringLiteral("demo01pass"));
    QTest::mouseClick(child<QPushButton>(login, "Denglu"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return flow->workWindow() && flow->workWindow()->isVisible(); }));

    // Said once the work window is painted and the engine has been looked for.
    ASSERT_TRUE(waitUntil([&] { return flow->browserLoaded(); }));
    ASSERT_FALSE(m_dialogs.shown.empty());
    const QString said = m_dialogs.shown.back().text;
    EXPECT_TRUE(said.startsWith(QStringLiteral("内置浏览器无法加载"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("找不到浏览器库 libtorvane-browser.so"))) << said.toStdString();
    EXPECT_TRUE(said.contains(empty.path())) << said.toStdString();

    // The work page still runs; the panel tabs show nothing.
    QWidget* work = flow->workWindow();
    QTest::mouseClick(child<QPushButton>(work, "StartBtn"), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return m_server.count(Endpoint::WorkPoll) > 0; }));
    auto* tabs = child<QTabBar>(work, "tbsOptions");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(m_server.count(Endpoint::PanelLogin), 0u);
    EXPECT_EQ(m_programEnds, 0);
}

namespace {

// Prints the tree when TORVANE_PRINT_ACCESSIBLE is set (to read what a
// screen reader is told), and checks that every control of the window's own
// that a user can reach has a name, and every shown one a place on the screen
// inside the window.
void expectNamedAndPlaced(QWidget* window)
{
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
    ASSERT_NE(root, nullptr);
    if (qEnvironmentVariableIsSet("TORVANE_PRINT_ACCESSIBLE"))
        std::cout << describeTree(root).join(u'\n').toStdString() << "\n\n";
    const QRect area = root->rect();
    forEachShownNode(root, [&](QAccessibleInterface* node, int) {
        // The widgets' nodes (the panel page's come from the browser engine).
        if (!qobject_cast<QWidget*>(node->object()))
            return;
        const QString what = roleName(node->role()) + QStringLiteral(" \"") + node->text(QAccessible::Name) + u'"';
        const QAccessible::Role role = node->role();
        if (role == QAccessible::EditableText || role == QAccessible::PushButton || role == QAccessible::CheckBox
            || role == QAccessible::Link || role == QAccessible::PageTab) {
            EXPECT_FALSE(node->text(QAccessible::Name).trimmed().isEmpty()) << "no name: " << what.toStdString();
        }
        const QRect r = node->rect();
        EXPECT_FALSE(r.isEmpty()) << "no place: " << what.toStdString();
        EXPECT_TRUE(area.intersects(r)) << "placed outside its window: " << what.toStdString();
    });
}

} // namespace

// What a screen reader finds in each window: the login window, the
// registration window over it, and the work window showing a panel page.
TEST_F(WindowFlowTest, EveryWindowTellsAScreenReaderWhatItShows)
{
    // As when a screen reader runs (the browser engine builds the page's
    // nodes only then).
    QAccessible::setActive(true);
    auto flow = startFlow();
    QPointer<QWidget> login = flow->loginWindow();
    ASSERT_TRUE(login);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(login));
    expectNamedAndPlaced(login);

    bool seen = false;
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&] {
        QWidget* reg = QApplication::activeModalWidget();
        if (!reg || seen || !reg->isVisible())
            return;
        seen = true;
        expectNamedAndPlaced(reg);
        reg->close();
    });
    reader.start(50);
    QTest::mouseClick(child<QWidget>(login, "Zhuce"), Qt::LeftButton);
    reader.stop();
    ASSERT_TRUE(seen) << "the registration window did not open";

    child<QLineEdit>(login, "UnameInput")->setText(QStringLiteral("demo01"));
    child<QLineEdit>(login, "UpassInput")->setText(QStringLiteral("demo01pass"));
    QTest::mouseClick(child<QPushButton>(login, "Denglu"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return flow->workWindow() && flow->workWindow()->isVisible(); }));
    QWidget* work = flow->workWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(work));
    expectNamedAndPlaced(work);

    auto* tabs = child<QTabBar>(work, "tbsOptions");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_TRUE(waitUntil([&] { return pageText(flow->browser()).contains(QStringLiteral("关键词管理")); }));
    // The page's container has its place in the window, and so has the pane
    // that holds the engine's nodes of the page.
    expectNamedAndPlaced(work);
    auto* view = child<QWidget>(work, "WebInternet");
    const QRect onScreen(view->mapToGlobal(QPoint(0, 0)), view->size());
    QRect pane;
    forEachShownNode(QAccessible::queryAccessibleInterface(view), [&](QAccessibleInterface* node, int) {
        if (node->role() == QAccessible::Pane && pane.isNull())
            pane = node->rect();
    });
    EXPECT_EQ(pane, onScreen);
}

TEST_F(WindowFlowTest, OutOfSightThePanelPageIsLetGoAndComesBackSignedIn)
{
    qputenv("TORVANE_PANEL_LET_GO_MS", "1000"); // read on sign-in
    auto flow = startFlow();
    QWidget* login = flow->loginWindow();
    child<QLineEdit>(login, "UnameInput")->setText(QStringLiteral("demo01"));
    child<QLineEdit>(login, "UpassInput")->setText(QStringLiteral("demo01pass"));
    QTest::mouseClick(child<QPushButton>(login, "Denglu"), Qt::LeftButton);
    const bool signedIn = waitUntil([&] { return flow->workWindow() && flow->workWindow()->isVisible(); });
    qunsetenv("TORVANE_PANEL_LET_GO_MS");
    ASSERT_TRUE(signedIn);
    QWidget* work = flow->workWindow();
    platform::Browser* browser = flow->browser();
    auto* tabs = child<QTabBar>(work, "tbsOptions");
    const auto showsKeywordPage = [&] {
        const QString text = pageText(browser);
        return text.contains(QStringLiteral("关键词管理")) && text.contains(QStringLiteral("torvane"));
    };

    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_TRUE(waitUntil(showsKeywordPage)) << pageText(browser).toStdString();
    ASSERT_GT(pageProcesses(), 0) << "no page process to begin with";

    // Hidden in the notification area: the page goes, and its process with it.
    work->hide();
    EXPECT_TRUE(waitUntil([&] { return pageProcesses() == 0; })) << pageProcesses() << " page processes left";
    EXPECT_EQ(browser->pageLife(), platform::Browser::PageLife::Discarded);

    // Back in sight on the keyword tab, the page is opened afresh; the panel
    // session ran out meanwhile, so the browser signs in again by itself.
    m_server.expireSessions();
    m_server.clearLog();
    work->show();
    EXPECT_TRUE(waitUntil([&] { return m_server.count(Endpoint::PanelLogin) == 1; }));
    EXPECT_TRUE(waitUntil(showsKeywordPage)) << pageText(browser).toStdString();
    // Just the requests of a tab click: the page the engine held is not asked for again.
    std::vector<Endpoint> requests;
    for (const auto& r : m_server.requests())
        if (r.endpoint != Endpoint::Other)
            requests.push_back(r.endpoint);
    EXPECT_EQ(requests, (std::vector{Endpoint::KeywordPage, Endpoint::PanelLogin, Endpoint::KeywordPage}));
    EXPECT_EQ(browser->pageLife(), platform::Browser::PageLife::Active);
    EXPECT_GT(pageProcesses(), 0);

    // Minimised on the work page: let go again; back in sight it stays let
    // go until a panel tab is chosen, which opens its page signed in.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    work->showMinimized();
    EXPECT_TRUE(waitUntil([&] { return pageProcesses() == 0; })) << pageProcesses() << " page processes left";
    work->showNormal();
    EXPECT_EQ(browser->pageLife(), platform::Browser::PageLife::Discarded);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    EXPECT_TRUE(waitUntil([&] {
        const QString text = pageText(browser);
        return text.contains(QStringLiteral("基本信息")) && text.contains(QStringLiteral("demo01"));
    })) << pageText(browser).toStdString();

    // The program ends while its page is let go.
    work->hide();
    EXPECT_TRUE(waitUntil([&] { return pageProcesses() == 0; })) << pageProcesses() << " page processes left";
    EXPECT_EQ(m_programEnds, 0);
}

namespace {

// Counts what the work window (MyGongzuo) paints, as the application sees it.
class WorkPaints final : public QObject {
public:
    WorkPaints() { qApp->installEventFilter(this); }
    ~WorkPaints() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("MyGongzuo"))
            ++count;
        return false;
    }
};

// The service's endpoints asked for so far, in order (pictures and the like left out).
std::vector<Endpoint> endpointsAsked(const devserver::DevServer& server)
{
    std::vector<Endpoint> asked;
    for (const auto& r : server.requests())
        if (r.endpoint != Endpoint::Other)
            asked.push_back(r.endpoint);
    return asked;
}

// Signs in as demo01 from the login window. The click returns with the
// work window loaded and shown, before any event after it has run.
void signInAsDemo01(app::WindowFlow& flow)
{
    QWidget* login = flow.loginWindow();
    ASSERT_TRUE(login);
    child<QLineEdit>(login, "UnameInput")->setText(QStringLiteral("demo01"));
    child<QLineEdit>(login, "UpassInput")->setText(QStringLiteral("demo01pass"));
    QTest::mouseClick(child<QPushButton>(login, "Denglu"), Qt::LeftButton);
    ASSERT_TRUE(flow.workWindow()) << "the sign-in did not load the work window";
}

} // namespace

TEST_F(WindowFlowTest, TheWorkWindowIsPaintedBeforeTheBrowserEngineIsAskedFor)
{
    WorkPaints paints;
    app::WindowFlow* seen = nullptr;
    std::optional<bool> shownWhenAsked;
    int paintsWhenAsked = 0;
    auto flow = startFlow([&](QString* error) {
        shownWhenAsked = seen->workWindow() && seen->workWindow()->isVisible();
        paintsWhenAsked = paints.count;
        return app::LoadBrowser({QStringLiteral(BROWSER_LIBRARY_DIR)}, {}, {}, error);
    });
    seen = flow.get();
    signInAsDemo01(*flow);
    EXPECT_TRUE(flow->workWindow()->isVisible());
    EXPECT_FALSE(shownWhenAsked.has_value()) << "the engine was loaded within the sign-in";
    EXPECT_FALSE(flow->browserLoaded());

    ASSERT_TRUE(waitUntil([&] { return flow->browserLoaded(); }));
    EXPECT_EQ(shownWhenAsked, true);
    EXPECT_GT(paintsWhenAsked, 0) << "the engine was asked for before the work window was painted";

    // The panel browser signs in as before: once, right after the sign-in.
    ASSERT_TRUE(waitUntil([&] { return pageText(flow->browser()) == QStringLiteral("......"); }))
        << pageText(flow->browser()).toStdString();
    EXPECT_EQ(endpointsAsked(m_server), (std::vector{Endpoint::Version, Endpoint::Login, Endpoint::PanelLogin}));
    EXPECT_TRUE(m_dialogs.shown.empty()) << m_dialogs.shown.back().text.toStdString();
}

// Clicks that come before the engine is there: none is lost, none counts twice.
TEST_F(WindowFlowTest, WhatTheUserDoesBeforeTheEngineIsThereIsDoneOnce)
{
    int engineAsked = 0;
    auto flow = startFlow([&](QString* error) {
        ++engineAsked;
        return app::LoadBrowser({QStringLiteral(BROWSER_LIBRARY_DIR)}, {}, {}, error);
    });
    signInAsDemo01(*flow);
    QWidget* work = flow->workWindow();

    // The close is asked about, and refused.
    m_dialogs.setNextAnswer(platform::Dialogs::Answer::No);
    work->close();
    ASSERT_FALSE(m_dialogs.shown.empty());
    EXPECT_EQ(m_dialogs.shown.back().text, QStringLiteral("确定退出吗？"));
    EXPECT_TRUE(work->isVisible());
    // Work starts; the keyword tab is chosen.
    QTest::mouseClick(child<QPushButton>(work, "StartBtn"), Qt::LeftButton);
    EXPECT_FALSE(child<QPushButton>(work, "StartBtn")->isEnabled());
    auto* tabs = child<QTabBar>(work, "tbsOptions");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_EQ(engineAsked, 0) << "the engine came before the clicks: they test nothing";

    // The keyword page shows once the engine is there, signed in with the
    // one panel sign-in.
    EXPECT_TRUE(waitUntil([&] {
        return flow->browserLoaded() && pageText(flow->browser()).contains(QStringLiteral("关键词管理"));
    })) << (flow->browserLoaded() ? pageText(flow->browser()).toStdString() : "no engine");
    EXPECT_EQ(m_server.count(Endpoint::PanelLogin), 1u);
    auto* browser = child<QWidget>(work, "WebInternet");
    EXPECT_TRUE(browser->isVisible());
    EXPECT_GT(browser->x(), 0);
    EXPECT_LT(browser->x(), work->width());

    // The one run goes to its end.
    const QString success = QStringLiteral("成功！ 　　　　（一天提交一次就可以了）效果不满意可申请全额退款！");
    EXPECT_TRUE(waitUntil([&] { return child<QLineEdit>(work, "PBar")->text() == success; }, 40000))
        << child<QLineEdit>(work, "PBar")->text().toStdString();
    EXPECT_EQ(m_server.count(Endpoint::WorkPoll), 1u);
    EXPECT_EQ(m_server.count(Endpoint::Search), 1u);
    EXPECT_EQ(engineAsked, 1);
    EXPECT_EQ(m_programEnds, 0);
}

// The focus the window gives on showing stays there when the engine's view
// comes into the window, and Tab goes on from it as it would have.
TEST_F(WindowFlowTest, TheEngineComingLeavesTheKeyboardFocusWhereItWas)
{
    auto flow = startFlow();
    signInAsDemo01(*flow);
    QWidget* work = flow->workWindow();
    work->activateWindow(); // as a window manager gives it a window it maps
    ASSERT_TRUE(QTest::qWaitForWindowActive(work));
    QPointer<QWidget> focused = QApplication::focusWidget();
    ASSERT_TRUE(focused) << "nothing has the focus in the work window";
    EXPECT_EQ(focused->objectName(), QStringLiteral("tbsOptions"));
    if (!flow->browserLoaded()) {
        ASSERT_TRUE(waitUntil([&] { return flow->browserLoaded(); }));
    }
    ASSERT_TRUE(waitUntil([&] { return pageText(flow->browser()) == QStringLiteral("......"); }));
    EXPECT_EQ(QApplication::focusWidget(), focused.data());
    EXPECT_TRUE(work->isActiveWindow());
}
