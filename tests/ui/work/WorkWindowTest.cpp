#include "ui/work/WorkWindow.h"

#include "devserver/DevServer.h"
#include "logic/work/PanelTabs.h"
#include "logic/work/TrayEvent.h"
#include "logic/work/WorkCycle.h"
#include "platform/Twips.h"
#include "platform/qtcore/FetchWait.h"
#include "platform/qtcore/SystemClock.h"
#include "service/Catalogue.h"
#include "service/Session.h"
#include "tests/support/FakeBrowser.h"
#include "tests/support/FakeDialogs.h"
#include "widgets/HyperLinkLabel.h"
#include "widgets/Layout.h"

#include "tests/support/QStringPrinter.h"
#include "tests/support/SystemServices.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>

namespace {

using namespace torvane;
using platform::Dialogs;
using torvane::testing::FakeDialogs;
using ui::work::WorkWindow;
namespace WorkText = logic::work::WorkText;

QString fromStd(const std::string& s)
{
    return QString::fromStdString(s);
}

// The work window for demo01 against the stand-in service.
class WorkWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << "the stand-in service could not bind a port on 127.0.0.1";
        catalogue = std::make_unique<service::Catalogue>(fromStd(server.serviceRoot()), fromStd(server.searchRoot()),
                                                         clock);
        window = std::make_unique<WorkWindow>(session, *catalogue, fromStd(server.siteUrl()), dialogs,
                                              torvane::testing::SystemWorkWindowServices(), [this] { endProgram(); });
    }

    void endProgram()
    {
        ++programEnds;
        trayVisibleAtEnd = tray()->isVisible();
    }

    void showWindow()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    template <typename T>
    T* child(const char* name) const
    {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << "no control " << name;
        return found;
    }
    QLineEdit* pbar() const { return child<QLineEdit>("PBar"); }
    QPushButton* startBtn() const { return child<QPushButton>("StartBtn"); }
    QPushButton* stopBtn() const { return child<QPushButton>("StopBtn"); }
    QProgressBar* progressBar() const { return child<QProgressBar>("ProgressBar"); }
    QSystemTrayIcon* tray() const { return child<QSystemTrayIcon>("TrayIcon"); }
    QTabBar* tabs() const { return child<QTabBar>("tbsOptions"); }

    double dpi() const { return widgets::layout::LogicalDpi(window.get()); }
    QRect twipsRect(int left, int top, int width, int height) const
    {
        return platform::twips::Rect(left, top, width, height, dpi());
    }
    QPoint twipsPoint(int left, int top) const { return platform::twips::Point(left, top, dpi()); }

    devserver::DevServer server;
    platform::SystemClock clock;
    std::unique_ptr<service::Catalogue> catalogue;
    service::Session session{QStringLiteral("demo01"), QStringLiteral("demo01pass")};
    FakeDialogs dialogs;
    int programEnds = 0;
    bool trayVisibleAtEnd = true;
    std::unique_ptr<WorkWindow> window;
};

TEST_F(WorkWindowTest, LoadsWithEveryControlInPlace)
{
    EXPECT_EQ(window->objectName(), QStringLiteral("MyGongzuo"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Torvane"));
    EXPECT_FALSE(window->isVisible());
    const QList<QSize> iconSizes = window->windowIcon().availableSizes();
    EXPECT_TRUE(iconSizes.contains(QSize(16, 16)));
    EXPECT_TRUE(iconSizes.contains(QSize(24, 24)));

    // Controls with a designed size.
    const struct {
        const char* name;
        int left, top, width, height;
    } sized[] = {
        {"tbsOptions", 105, 200, 12450, 8000},
        {"picOptions0", 210, 520, 12285, 7620},
        {"picOptions1", -20000, 520, 12285, 7620},
        {"picOptions2", -20000, 520, 12285, 7620},
        {"picOptions3", -20000, 520, 12285, 7620},
        {"ProgressBar", 1200, 1200, 9705, 255},
        {"PBar", 1200, 960, 6855, 255},
        {"StopBtn", 3600, 1920, 1100, 350},
        {"StartBtn", 1680, 1920, 1100, 350},
        {"Image1", 7920, 4440, 2055, 1695},
        {"SeoBottom0", 6720, 8280, 240, 240},
        {"SeoBottom1", 10125, 8280, 240, 240},
    };
    for (const auto& c : sized) {
        const QWidget* w = child<QWidget>(c.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), twipsRect(c.left, c.top, c.width, c.height)) << c.name;
    }
    // Labels that size themselves to their text.
    const struct {
        const char* name;
        int left, top;
        QString text;
    } labels[] = {
        {"HSeoname", 2160, 4605, QStringLiteral("demo01")},
        {"Zhuangtai", 2160, 5160, QStringLiteral("-")},
        {"Dangqiangbanben", 7050, 8280, QStringLiteral("当前版本：1.0.1.120704")},
        {"HyperLink11", 10350, 8280, QStringLiteral("Torvane官方网站")},
    };
    for (const auto& c : labels) {
        const QLabel* label = child<QLabel>(c.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->pos(), twipsPoint(c.left, c.top)) << c.name;
        EXPECT_EQ(label->text(), c.text) << c.name;
        EXPECT_EQ(label->size(), label->sizeHint()) << c.name;
    }
    EXPECT_TRUE(child<QLabel>("HSeoname")->font().bold());
    EXPECT_FALSE(child<widgets::HyperLinkLabel>("HyperLink11")->toolTip().isEmpty());

    // Rules: grey etched pair across the page, grey underlines.
    const struct {
        const char* name;
        int x1, x2, y;
        QColor colour;
    } rules[] = {
        {"Line2", 0, 12120, 2760, QColor(128, 128, 128)},
        {"Line3", 0, 12120, 2770, QColor(224, 224, 224)},
        {"Line4", 1560, 3960, 4965, QColor(128, 128, 128)},
        {"Line23", 1560, 3960, 5430, QColor(128, 128, 128)},
    };
    for (const auto& c : rules) {
        const QWidget* rule = child<QWidget>(c.name);
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(rule->pos(), twipsPoint(c.x1, c.y)) << c.name;
        EXPECT_EQ(rule->width(), twipsPoint(c.x2 - c.x1, 0).x()) << c.name;
        EXPECT_EQ(rule->palette().color(QPalette::Window), c.colour) << c.name;
    }

    // Design states and texts.
    EXPECT_EQ(startBtn()->text(), QStringLiteral("开 始"));
    EXPECT_TRUE(startBtn()->isEnabled());
    EXPECT_EQ(stopBtn()->text(), QStringLiteral("暂 停"));
    EXPECT_FALSE(stopBtn()->isEnabled());
    EXPECT_EQ(pbar()->text(), QStringLiteral("准备工作"));
    EXPECT_EQ(progressBar()->minimum(), 0);
    EXPECT_EQ(progressBar()->maximum(), 100);
    EXPECT_EQ(progressBar()->value(), 0);
    for (const QString& caption : {QStringLiteral("帐号："), QStringLiteral("状态：")}) {
        bool found = false;
        for (const QLabel* label : window->findChildren<QLabel*>())
            found = found || label->text() == caption;
        EXPECT_TRUE(found) << caption.toStdString();
    }

    // The work page lies above the tab strip, inside its frame.
    const QWidget* page = child<QWidget>("picOptions0");
    EXPECT_GT(window->children().indexOf(const_cast<QWidget*>(page)), window->children().indexOf(tabs()));
}

TEST_F(WorkWindowTest, TextUsesSimSunOrACjkFontThatHasTheGlyphs)
{
    const QFontInfo info(startBtn()->font());
    const QStringList fonts = {QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("NSimSun"),
                               QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")};
    EXPECT_TRUE(fonts.contains(info.family())) << info.family().toStdString();
    EXPECT_DOUBLE_EQ(startBtn()->font().pointSizeF(), 9.0);
    const QFontMetrics metrics(startBtn()->font());
    for (const QChar c : QStringLiteral("开始暂停准备工作当前版本帐号状态正常锁定成功"))
        EXPECT_TRUE(metrics.inFont(c)) << "no glyph for U+" << std::hex << int(c.unicode());
}

TEST_F(WorkWindowTest, SizedToTheDesignAndCentredOnTheScreen)
{
    const QSize client = platform::twips::ClientSizeForOuter(QSize(12750, 9000));
    EXPECT_EQ(
        window->size(),
        QSize(platform::twips::ToPixels(client.width(), dpi()), platform::twips::ToPixels(client.height(), dpi())));
    const QRect screen = window->screen()->geometry();
    const QSize screenTwips(platform::twips::FromPixels(screen.width(), dpi()),
                            platform::twips::FromPixels(screen.height(), dpi()));
    const QPoint origin = platform::twips::CentredOrigin(screenTwips, QSize(12750, 9000));
    EXPECT_EQ(window->pos(), screen.topLeft() + twipsPoint(origin.x(), origin.y()));
}

TEST_F(WorkWindowTest, TabStripHasItsFourTabsWithTheFirstSelected)
{
    const struct {
        QString caption, key, toolTip;
    } expected[] = {
        {QStringLiteral(" 工作中心 "), QStringLiteral("Group1"), QStringLiteral("开始工作、运行状况")},
        {QStringLiteral(" 关键词管理 "), QStringLiteral("Group2"), QStringLiteral("关键词添加、修改、删除")},
        {QStringLiteral(" 基本信息 "), QStringLiteral("Group3"), QStringLiteral("帐号注册资料")},
        {QStringLiteral(" 关于我们 "), QStringLiteral("Group4"), QStringLiteral("关于本软件、帮助、说明")},
    };
    ASSERT_EQ(tabs()->count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tabs()->tabText(i), expected[i].caption);
        EXPECT_EQ(tabs()->tabData(i).toString(), expected[i].key);
        EXPECT_EQ(tabs()->tabToolTip(i), expected[i].toolTip);
    }
    EXPECT_EQ(window->selectedTab(), 1);
}

TEST_F(WorkWindowTest, EveryTabClickIsReportedAfterTheSelectionChanged)
{
    showWindow();
    QList<int> seen;
    window->setOnTabClicked([&] { seen << window->selectedTab(); });
    const auto click = [&](int index) {
        QTest::mouseClick(tabs(), Qt::LeftButton, {}, tabs()->tabRect(index).center());
    };
    click(1);
    click(1); // the tab already selected: reported again
    click(3);
    click(0);
    EXPECT_EQ(seen, (QList<int>{2, 2, 4, 1}));
}

TEST_F(WorkWindowTest, PanelViewMovesAndEnablesThePages)
{
    window->placePage(0, -20000);
    window->placePage(2, 210);
    window->enablePage(2);
    EXPECT_EQ(child<QWidget>("picOptions0")->pos(), twipsPoint(-20000, 520));
    EXPECT_EQ(child<QWidget>("picOptions2")->pos(), twipsPoint(210, 520));
    EXPECT_TRUE(child<QWidget>("picOptions2")->isEnabled());
}

TEST_F(WorkWindowTest, AttachedBrowserLiesOutOfSightAboveThePages)
{
    showWindow();
    auto* view = new QWidget;
    view->setAutoFillBackground(true);
    window->attachBrowser(view);
    EXPECT_EQ(view->parentWidget(), window.get());
    EXPECT_EQ(view->objectName(), QStringLiteral("WebInternet"));
    EXPECT_EQ(view->geometry(), twipsRect(20000, 840, 12195, 7215));
    EXPECT_FALSE(view->isVisible()) << "out of sight, yet it can take the focus";
    // Shown at Left 210 (the browser shows itself there) it covers the work page.
    widgets::layout::MoveTo(view, 210, 840);
    view->show();
    EXPECT_EQ(window->childAt(view->geometry().center()), view);
}

// Keys reach only what is shown: a page that a tab moved out of sight takes
// neither the focus nor a key, and the focus it had goes to the tab strip.
// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp switch tabs.
TEST_F(WorkWindowTest, KeysReachOnlyTheShownPageAndSwitchTabs)
{
    torvane::testing::FakeBrowser browser;
    logic::work::PanelTabs panelTabs(*window, browser, *catalogue, session);
    window->setOnTabClicked([&] { panelTabs.tabClicked(); });
    showWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QWidget* workPage = child<QWidget>("picOptions0");

    startBtn()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(startBtn(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(window->selectedTab(), 2);
    EXPECT_EQ(workPage->pos(), twipsPoint(-20000, 520)) << "the page keeps its place";
    EXPECT_FALSE(workPage->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), tabs()) << "the focus stays on a hidden page";

    // Tab and Space all round the window: nothing on the hidden page is reached.
    for (int i = 0; i < 8; ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_FALSE(workPage->isAncestorOf(focus)) << focus->objectName().toStdString();
        // (Space on the tab strip does nothing; on the site link it would
        // open the user's web browser.)
        if (focus != tabs() && !qobject_cast<widgets::HyperLinkLabel*>(focus))
            QTest::keyClick(focus, Qt::Key_Space);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_TRUE(startBtn()->isEnabled()) << "a work run started on the hidden page";
    EXPECT_EQ(pbar()->text(), QStringLiteral("准备工作"));

    // Keys that switch tabs, from wherever the focus is.
    const struct {
        QKeyCombination keys;
        int tab;
    } steps[] = {
        {Qt::CTRL | Qt::Key_PageDown, 3}, {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, 2},
        {Qt::CTRL | Qt::Key_PageUp, 1},   {Qt::CTRL | Qt::Key_PageUp, 4},
        {Qt::CTRL | Qt::Key_Tab, 1},
    };
    for (const auto& step : steps) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, step.keys.key(), step.keys.keyboardModifiers());
        EXPECT_EQ(window->selectedTab(), step.tab) << QKeySequence(step.keys).toString().toStdString();
    }
    // Back on the work page its controls take the focus again.
    EXPECT_TRUE(workPage->isVisible());
    QWidget* focus = tabs();
    focus->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 4 && focus != startBtn(); ++i) {
        QTest::keyClick(focus, Qt::Key_Tab);
        focus = QApplication::focusWidget();
    }
    EXPECT_EQ(focus, startBtn());
}

TEST_F(WorkWindowTest, TheFrameAroundThePageHasThePagesColour)
{
    showWindow();
    const QImage drawn = window->grab().toImage();
    const QRect page = child<QWidget>("picOptions0")->geometry();
    const int y = page.center().y();
    const QColor pageColour = drawn.pixelColor(page.left() + 2, y);
    // Between the frame's edge (its 2-pixel line) and the page.
    for (int x = tabs()->x() + 2; x < page.left(); ++x)
        EXPECT_EQ(drawn.pixelColor(x, y), pageColour) << "a strip of another colour at x " << x;
}

TEST_F(WorkWindowTest, ScreenReadersGetTheWindowAndItsControls)
{
    showWindow();
    const struct {
        const char* control; // nullptr: the window
        QAccessible::Role role;
        QString name;
    } rows[] = {
        {nullptr, QAccessible::Window, "Torvane"},
        {"StartBtn", QAccessible::PushButton, "开 始"},
        {"StopBtn", QAccessible::PushButton, "暂 停"},
        {"HyperLink11", QAccessible::Link, "Torvane官方网站"},
        {"PBar", QAccessible::EditableText, "运行状况"},
        {"tbsOptions", QAccessible::PageTabList, " 工作中心 "}, // the selected tab
    };
    for (const auto& row : rows) {
        QWidget* widget = row.control ? child<QWidget>(row.control) : window.get();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(iface, nullptr) << row.control;
        EXPECT_EQ(iface->role(), row.role) << (row.control ? row.control : "window");
        EXPECT_EQ(iface->text(QAccessible::Name), row.name) << (row.control ? row.control : "window");
    }
    // The tabs are read by their captions, and a hidden page not at all.
    QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(tabs());
    QStringList tabNames;
    for (int i = 0; i < strip->childCount(); ++i)
        if (strip->child(i)->role() == QAccessible::PageTab)
            tabNames << strip->child(i)->text(QAccessible::Name);
    EXPECT_EQ(tabNames, (QStringList{" 工作中心 ", " 关键词管理 ", " 基本信息 ", " 关于我们 "}));
    window->placePage(0, -20000);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(startBtn())->state().invisible);
}

TEST_F(WorkWindowTest, NotificationAreaIconCarriesTheProgramIconAndTip)
{
    QSystemTrayIcon* icon = tray();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->toolTip(), QStringLiteral("Torvane"));
    EXPECT_FALSE(icon->icon().isNull());
}

TEST_F(WorkWindowTest, TrayActivationsMapToEventCodes)
{
    namespace TrayEvent = logic::work::TrayEvent;
    EXPECT_EQ(ui::work::TrayEventCode(QSystemTrayIcon::Trigger), TrayEvent::LeftButtonUp);
    EXPECT_EQ(ui::work::TrayEventCode(QSystemTrayIcon::DoubleClick), TrayEvent::LeftDoubleClick);
    EXPECT_EQ(ui::work::TrayEventCode(QSystemTrayIcon::Context), TrayEvent::RightButtonUp);
    EXPECT_EQ(ui::work::TrayEventCode(QSystemTrayIcon::MiddleClick), 520);
    EXPECT_EQ(ui::work::TrayEventCode(QSystemTrayIcon::Unknown), TrayEvent::MouseMove);
}

TEST_F(WorkWindowTest, OnlyAClickOnTheIconBringsTheHiddenWindowBack)
{
    showWindow();
    window->hide();
    for (const auto reason : {QSystemTrayIcon::Context, QSystemTrayIcon::DoubleClick, QSystemTrayIcon::MiddleClick,
                              QSystemTrayIcon::Unknown}) {
        emit tray()->activated(reason);
        EXPECT_FALSE(window->isVisible()) << "reason " << reason;
    }
    emit tray()->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
    // Once more while shown: nothing changes.
    emit tray()->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window->isVisible());
}

// A whole run against the stand-in service, as the user sees it.
TEST_F(WorkWindowTest, StartRunsTheWorkCycleToTheSuccessText)
{
    showWindow();
    QTest::mouseClick(startBtn(), Qt::LeftButton);
    EXPECT_FALSE(startBtn()->isEnabled());
    EXPECT_TRUE(stopBtn()->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return pbar()->text() == WorkText::Preparing; }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return progressBar()->value() >= 5; }, 2000));

    ASSERT_TRUE(QTest::qWaitFor([&] { return pbar()->text() == WorkText::Submitting; }, 15000));
    const QLabel* zhuangtai = child<QLabel>("Zhuangtai");
    EXPECT_EQ(zhuangtai->text(), QStringLiteral("正常"));
    EXPECT_EQ(zhuangtai->palette().color(QPalette::WindowText), QColor(0, 192, 0));

    ASSERT_TRUE(QTest::qWaitFor([&] { return pbar()->text() == WorkText::Success; }, 15000));
    EXPECT_TRUE(startBtn()->isEnabled());
    EXPECT_FALSE(stopBtn()->isEnabled());
    EXPECT_EQ(progressBar()->value(), 0);
    EXPECT_FALSE(progressBar()->isEnabled());

    EXPECT_EQ(server.count(devserver::Endpoint::WorkPoll), 1u);
    EXPECT_EQ(server.count(devserver::Endpoint::Search), 1u);
    for (const devserver::LoggedRequest& request : server.requests()) {
        if (request.endpoint == devserver::Endpoint::WorkPoll) {
            EXPECT_EQ(request.query.at("SeoUser"), "demo01");
        }
    }
}

// The work poll held by the service: the window goes on
// painting, but the progress ticker stands still and a click on Stop is
// handled only once the reply is there, by the work tick's own event pump.
TEST_F(WorkWindowTest, DuringASlowWorkPollAClickOnStopWaitsForTheReply)
{
    showWindow();
    // Held by the service until the test has looked.
    server.scriptNext(devserver::Endpoint::WorkPoll, devserver::Scripted::held("0|1"));
    int stops = 0;
    bool stopRanDuringTheWait = false;
    QObject::connect(stopBtn(), &QPushButton::clicked, [&] {
        ++stops;
        stopRanDuringTheWait = platform::FetchWait::active();
    });

    // The test's own watch, which runs inside the wait as well.
    struct {
        bool clicked = false;
        int progressAtClick = -1;
        int progressLater = -1;
        int stopsLater = -1;
        bool waitingLater = false;
    } seen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (seen.clicked || !platform::FetchWait::active() || server.count(devserver::Endpoint::WorkPoll) == 0)
            return;
        seen.progressAtClick = progressBar()->value();
        QTest::mouseClick(stopBtn(), Qt::LeftButton);
        seen.clicked = true;
        // Several 100 ms progress ticks fall due meanwhile.
        QTimer::singleShot(500, [&] {
            seen.progressLater = progressBar()->value();
            seen.stopsLater = stops;
            seen.waitingLater = platform::FetchWait::active();
            server.release();
        });
    });
    watch.start(50);

    QTest::mouseClick(startBtn(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stops == 1; }, 20000));
    ASSERT_TRUE(seen.clicked);
    EXPECT_TRUE(seen.waitingLater);
    EXPECT_EQ(seen.stopsLater, 0);
    EXPECT_EQ(seen.progressLater, seen.progressAtClick); // no progress tick during the wait
    EXPECT_FALSE(stopRanDuringTheWait);
    EXPECT_EQ(pbar()->text(), QStringLiteral("已暂停！"));
    // The work tick still finished its steps: the search ping went out.
    EXPECT_EQ(server.count(devserver::Endpoint::Search), 1u);
}

TEST_F(WorkWindowTest, CloseIsRefusedWhileWorkRunsThenAskedAfterStop)
{
    showWindow();
    QTest::mouseClick(startBtn(), Qt::LeftButton);
    window->close();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("请先停止工作再退出！"));
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Torvane"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(startBtn()->isEnabled()); // the work goes on
    EXPECT_EQ(programEnds, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pbar()->text() == WorkText::Preparing; }, 2000));

    QTest::mouseClick(stopBtn(), Qt::LeftButton);
    EXPECT_EQ(pbar()->text(), QStringLiteral("已暂停！"));
    dialogs.setNextAnswer(Dialogs::Answer::Yes);
    window->close();
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[1].text, QStringLiteral("确定退出吗？"));
    EXPECT_EQ(dialogs.shown[1].title, QStringLiteral("退出"));
    EXPECT_EQ(dialogs.shown[1].buttons, Dialogs::Buttons::YesNo);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(trayVisibleAtEnd); // the icon went first
}

TEST_F(WorkWindowTest, NoKeepsTheWindowAndItsIcon)
{
    showWindow();
    dialogs.setNextAnswer(Dialogs::Answer::No);
    window->close();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("确定退出吗？"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(tray()->isVisible());
    EXPECT_EQ(programEnds, 0);
}

} // namespace
