// The keyboard in the work window while the QtWebEngine browser shows a
// panel page of the stand-in service on 127.0.0.1. Keys for the page go
// through the X server (xdotool) to the window that has the focus, so these
// tests run while no other test runs.
#include "platform/webengine/WebEngineBrowser.h"

#include "devserver/DevServer.h"
#include "logic/work/PanelTabs.h"
#include "platform/qtcore/FetchWait.h"
#include "platform/qtcore/SystemClock.h"
#include "service/Catalogue.h"
#include "service/Session.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/SystemServices.h"
#include "tests/support/WaitUntil.h"
#include "ui/work/WorkWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

using namespace torvane;
using devserver::Endpoint;

namespace {

using torvane::testing::waitUntil;

class PanelPageKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << "the stand-in service could not bind 127.0.0.1";
        catalogue = std::make_unique<service::Catalogue>(QString::fromStdString(server.serviceRoot()),
                                                         QString::fromStdString(server.searchRoot()), clock);
    }

    // The value of a script run in the shown page.
    QVariant evaluate(const QString& script)
    {
        auto result = std::make_shared<std::optional<QVariant>>();
        browser.evaluateInPage(script, [result](const QVariant& value) { *result = value; });
        EXPECT_TRUE(waitUntil([&] { return result->has_value(); })) << script.toStdString();
        return result->value_or(QVariant());
    }

    // The Qt Quick window that shows the page, once it is on the screen.
    QQuickWindow* pageWindow()
    {
        QQuickWindow* found = nullptr;
        for (QWindow* window : QGuiApplication::allWindows())
            if (auto* quick = qobject_cast<QQuickWindow*>(window))
                found = quick;
        EXPECT_NE(found, nullptr) << "the browser shows no Qt Quick window";
        EXPECT_TRUE(found && waitUntil([&] { return found->isExposed(); })) << "the page is not on the screen";
        return found;
    }

    devserver::DevServer server;
    platform::SystemClock clock;
    std::unique_ptr<service::Catalogue> catalogue;
    torvane::testing::FakeDialogs dialogs;
    platform::WebEngineBrowser browser{&platform::FetchWait::runWhenFree};
};

} // namespace

// The keyboard in the work window with the browser showing a panel page: Tab
// from the tab strip enters the page at its first element and goes on past
// its last to the window's next control; Shift+Tab goes back the same way;
// Ctrl+Tab in the page switches tabs, and the focus goes to the tab strip
// when that hides the page.
TEST_F(PanelPageKeysTest, TabGoesThroughThePageAndOutToTheWorkWindow)
{
    const service::Session session{QStringLiteral("demo01"), QStringLiteral("demo01pass")};
    ui::work::WorkWindow work(session, *catalogue, QString::fromStdString(server.siteUrl()), dialogs,
                              torvane::testing::SystemWorkWindowServices(), [] {});
    work.attachBrowser(browser.widget());
    logic::work::PanelTabs panelTabs(work, browser, *catalogue, session);
    work.setOnTabClicked([&] { panelTabs.tabClicked(); });
    work.show();
    work.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&work));
    auto* strip = work.findChild<QTabBar*>(QStringLiteral("tbsOptions"));
    auto* siteLink = work.findChild<QWidget*>(QStringLiteral("HyperLink11"));
    ASSERT_TRUE(strip && siteLink);

    // The about tab, with a page of three elements.
    server.scriptNext(Endpoint::AboutPage,
                      devserver::Scripted::text("<html><body><a id='one' href='#'>one</a> <input id='two'>"
                                                " <button id='three'>three</button></body></html>"));
    strip->setCurrentIndex(3);
    ASSERT_TRUE(
        waitUntil([&] { return evaluate(QStringLiteral("document.getElementById('three') ? 1 : 0")).toInt() == 1; }));
    ASSERT_TRUE(browser.widget()->isVisible());
    QQuickWindow* page = pageWindow();
    ASSERT_NE(page, nullptr);
    const auto focusedInPage = [&] { return evaluate(QStringLiteral("document.activeElement.id")).toString(); };
    // Keys for the page come through the X server, as a user's do.
    const auto keyInPage = [&](const char* keys) {
        ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == page; })) << "the page has no focus";
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(keys)});
        ASSERT_TRUE(xdotool.waitForFinished(10000) && xdotool.exitCode() == 0) << "xdotool failed";
    };

    strip->setFocus(Qt::TabFocusReason);
    QTest::keyClick(strip, Qt::Key_Tab);
    EXPECT_TRUE(waitUntil([&] { return focusedInPage() == QLatin1String("one"); })) << focusedInPage().toStdString();
    keyInPage("Tab");
    EXPECT_TRUE(waitUntil([&] { return focusedInPage() == QLatin1String("two"); })) << focusedInPage().toStdString();
    keyInPage("Tab");
    EXPECT_TRUE(waitUntil([&] { return focusedInPage() == QLatin1String("three"); })) << focusedInPage().toStdString();
    keyInPage("Tab");
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == siteLink; }))
        << "Tab past the page's last element stayed in the page";
    // The window's own controls have the keys again.
    EXPECT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == work.windowHandle(); }));

    QTest::keyClick(siteLink, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(waitUntil([&] { return focusedInPage() == QLatin1String("three"); })) << focusedInPage().toStdString();
    keyInPage("shift+Tab");
    keyInPage("shift+Tab");
    EXPECT_TRUE(waitUntil([&] { return focusedInPage() == QLatin1String("one"); })) << focusedInPage().toStdString();
    keyInPage("shift+Tab");
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == strip; }))
        << "Shift+Tab before the page's first element stayed in the page";
    EXPECT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == work.windowHandle(); }));

    // Ctrl+Tab with the focus in the page: tab 4 to tab 1, which hides the page.
    QTest::keyClick(strip, Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == page; })) << "the page did not take the focus";
    keyInPage("ctrl+Tab");
    EXPECT_TRUE(waitUntil([&] { return work.selectedTab() == 1; })) << "Ctrl+Tab in the page switched no tab";
    EXPECT_FALSE(browser.widget()->isVisible());
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == strip && work.isActiveWindow(); }))
        << "the focus stayed in the hidden page";
}
