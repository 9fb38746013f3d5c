// The QtWebEngine browser against the stand-in service on 127.0.0.1, and the
// panel tabs driving it. WebEngine is slow to start: every wait allows 30 s.
#include "platform/webengine/WebEngineBrowser.h"

#include "devserver/DevServer.h"
#include "logic/work/PanelTabs.h"
#include "platform/Twips.h"
#include "platform/fetch/CurlFetch.h"
#include "platform/qtcore/FetchWait.h"
#include "platform/qtcore/SystemClock.h"
#include "platform/qtcore/WaitingFetch.h"
#include "service/Catalogue.h"
#include "service/Session.h"
#include "tests/support/WaitUntil.h"
#include "widgets/Layout.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDesktopServices>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Failure messages show texts as text.

using namespace torvane;
using devserver::DevServer;
using devserver::Endpoint;

namespace {

constexpr int Patience = 30000;

using torvane::testing::waitUntil;

// A small picture in PNG.
QByteArray pngPicture()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor(30, 90, 200));
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    image.save(&png, "PNG");
    return png.data();
}

class KeywordTabView final : public logic::work::PanelView {
public:
    int selectedTab() const override { return 2; }
    void placePage(int, int) override {}
    void enablePage(int) override {}
};

class WebEngineBrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << "the stand-in service could not bind 127.0.0.1";
        catalogue = std::make_unique<service::Catalogue>(QString::fromStdString(server.serviceRoot()),
                                                         QString::fromStdString(server.searchRoot()), clock);
        host.resize(850, 600);
        browser.widget()->setParent(&host);
        browser.widget()->show();
        host.show();
    }

    // The value of a script run in the shown page.
    QVariant evaluate(const QString& script)
    {
        auto result = std::make_shared<std::optional<QVariant>>();
        browser.evaluateInPage(script, [result](const QVariant& value) { *result = value; });
        EXPECT_TRUE(waitUntil([&] { return result->has_value(); })) << script.toStdString();
        return result->value_or(QVariant());
    }

    bool showsKeywordPage()
    {
        const QString text = evaluate(QStringLiteral("document.body ? document.body.innerText : ''")).toString();
        return text.contains(QStringLiteral("关键词管理")) && text.contains(QStringLiteral("torvane"));
    }

    bool bodyFitsTheBrowser()
    {
        return evaluate(QStringLiteral("[document.body.style.overflowX, document.body.style.overflowY,"
                                       " getComputedStyle(document.body).marginLeft,"
                                       " getComputedStyle(document.body).paddingTop].join(' ')"))
                   .toString()
            == QStringLiteral("hidden auto 0px 0px");
    }

    std::optional<QString> readBody()
    {
        auto result = std::make_shared<std::optional<std::optional<QString>>>();
        browser.readBodyText([result](std::optional<QString> text) { *result = std::move(text); });
        EXPECT_TRUE(waitUntil([&] { return result->has_value(); }));
        return result->value_or(std::nullopt);
    }

    // With the panel session gone, a tab click finds the marker, signs in
    // again and returns to the keyword page.
    void expectSignInAgain(logic::work::PanelTabs& tabs)
    {
        server.expireSessions();
        server.clearLog();
        tabs.tabClicked();
        const std::vector signInAgain{Endpoint::KeywordPage, Endpoint::PanelLogin, Endpoint::KeywordPage};
        ASSERT_TRUE(waitUntil([&] { return panelRequests() == signInAgain; }));
        ASSERT_TRUE(waitUntil([&] { return showsKeywordPage() && bodyFitsTheBrowser(); }));
        EXPECT_EQ(panelRequests(), signInAgain);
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

    // Shows a page the test gives in place of the about page, in sight.
    void showPage(const std::string& html)
    {
        server.scriptNext(Endpoint::AboutPage, devserver::Scripted::text(html));
        int finished = 0;
        browser.setOnPageFinished([&] { ++finished; });
        browser.navigate(catalogue->withDayStamp(catalogue->aboutPage()));
        ASSERT_TRUE(waitUntil([&] { return finished == 1; }));
        browser.setOnPageFinished({});
        browser.moveTo(210);
    }

    std::vector<Endpoint> panelRequests() const
    {
        std::vector<Endpoint> seen;
        for (const devserver::LoggedRequest& request : server.requests())
            if (request.endpoint != Endpoint::Other) // the engine's own requests (favicon)
                seen.push_back(request.endpoint);
        return seen;
    }

    DevServer server;
    platform::SystemClock clock;
    std::unique_ptr<service::Catalogue> catalogue;
    QWidget host; // the work window
    platform::WebEngineBrowser browser{&platform::FetchWait::runWhenFree};
};

TEST_F(WebEngineBrowserTest, SignsInAgainByItselfWhenThePanelSessionIsGone)
{
    const service::Session session{QStringLiteral("demo01"), QStringLiteral("demo01pass")};
    KeywordTabView view;
    logic::work::PanelTabs tabs(view, browser, *catalogue, session);

    // Right after login: the panel login page loads out of sight.
    int loads = 0;
    browser.setOnAnyLoadEnded([&] { ++loads; });
    tabs.openPanelLogin();
    ASSERT_TRUE(waitUntil([&] { return loads == 1; }));
    EXPECT_EQ(panelRequests(), std::vector{Endpoint::PanelLogin});
    EXPECT_EQ(server.requests().front().query.at("SeoUser"), "demo01");
    const double dpi = widgets::layout::LogicalDpi(browser.widget());
    EXPECT_EQ(browser.widget()->x(), platform::twips::ToPixels(20000, dpi));

    tabs.tabClicked();
    EXPECT_EQ(browser.widget()->x(), platform::twips::ToPixels(210, dpi));
    EXPECT_EQ(browser.widget()->y(), platform::twips::ToPixels(840, dpi));
    ASSERT_TRUE(waitUntil([&] { return showsKeywordPage() && bodyFitsTheBrowser(); }));
    EXPECT_EQ(panelRequests(), (std::vector{Endpoint::PanelLogin, Endpoint::KeywordPage}));

    expectSignInAgain(tabs);
}

TEST_F(WebEngineBrowserTest, ReportsOnlyThePageAskedForLast)
{
    int finished = 0;
    browser.setOnPageFinished([&] { ++finished; });
    const QString about = catalogue->withDayStamp(catalogue->aboutPage());

    // A new navigation asked for in the middle of the engine's report about
    // the previous page: that report must not count for the new one.
    bool again = false;
    browser.setOnAnyLoadEnded([&] {
        if (!std::exchange(again, true))
            browser.navigate(about);
    });
    browser.navigate(QString::fromStdString(server.siteUrl()));
    ASSERT_TRUE(waitUntil([&] { return finished > 0; }));
    EXPECT_EQ(readBody(), QStringLiteral("...")); // not signed in, read exactly
    EXPECT_EQ(finished, 1);

    // A page held by the service is given up for the next one: one report.
    server.scriptNext(Endpoint::KeywordPage, devserver::Scripted::noAnswer());
    browser.navigate(catalogue->withDayStamp(catalogue->keywordPage()));
    ASSERT_TRUE(waitUntil([&] { return server.count(Endpoint::KeywordPage) == 1; }));
    browser.navigate(about);
    ASSERT_TRUE(waitUntil([&] { return finished > 1; }));
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(browser.url().toString(), about);
}

// The page-finished report and a body-text answer that come while a fetch
// waits drive the program only once the fetch has returned.
TEST_F(WebEngineBrowserTest, ReportsThatComeWhileAFetchWaitsAreHeldUntilItHasReturned)
{
    platform::WaitingFetch fetch(std::make_unique<platform::CurlFetch>(std::chrono::seconds(60)));
    const QString versionUrl = QString::fromStdString(server.serviceRoot()) + QStringLiteral("Ver.txt");
    auto fetchSlowly = [&] {
        devserver::Scripted slow = devserver::Scripted::text("1.0.1.120704");
        slow.delay = std::chrono::milliseconds(3000);
        server.scriptNext(Endpoint::Version, slow);
        return fetch.openUrl(versionUrl);
    };

    int finished = 0;
    browser.setOnPageFinished([&] { ++finished; });
    int loads = 0;
    browser.setOnAnyLoadEnded([&] { ++loads; });
    browser.navigate(catalogue->withDayStamp(catalogue->aboutPage()));
    EXPECT_EQ(fetchSlowly(), QStringLiteral("1.0.1.120704"));
    ASSERT_EQ(loads, 1) << "the page did not load during the wait";
    EXPECT_EQ(finished, 0);
    ASSERT_TRUE(waitUntil([&] { return finished == 1; }));

    std::optional<std::optional<QString>> body;
    browser.readBodyText([&](std::optional<QString> text) { body = std::move(text); });
    bool engineAnswered = false; // answered in order, after the read above
    browser.evaluateInPage(QStringLiteral("1"), [&](const QVariant&) { engineAnswered = true; });
    fetchSlowly();
    ASSERT_TRUE(engineAnswered) << "the engine did not answer during the wait";
    EXPECT_FALSE(body.has_value());
    ASSERT_TRUE(waitUntil([&] { return body.has_value(); }));
    EXPECT_EQ(*body, QStringLiteral("..."));
}

// A plain-text answer is shown as a page whose body holds the text; a
// download or an image has no body to read.
TEST_F(WebEngineBrowserTest, APlainTextPageHasItsTextAsBodyADownloadOrAnImageHasNone)
{
    int finished = 0;
    browser.setOnPageFinished([&] { ++finished; });

    browser.navigate(QStringLiteral("data:text/plain,..."));
    ASSERT_TRUE(waitUntil([&] { return finished == 1; }));
    EXPECT_EQ(readBody(), QStringLiteral("..."));

    browser.navigate(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(pngPicture().toBase64()));
    ASSERT_TRUE(waitUntil([&] { return finished == 2; }));
    EXPECT_EQ(readBody(), std::nullopt);

    browser.navigate(catalogue->withDayStamp(catalogue->aboutPage()));
    ASSERT_TRUE(waitUntil([&] { return finished == 3; }));
    EXPECT_EQ(readBody(), QStringLiteral("..."));

    // A download leaves the page as it is, and it is not read again.
    browser.navigate(QStringLiteral("data:application/octet-stream,..."));
    ASSERT_TRUE(waitUntil([&] { return finished == 4; }));
    EXPECT_EQ(readBody(), std::nullopt);
    browser.setBodyStyle(QStringLiteral("margin"), QStringLiteral("7px"));
    EXPECT_EQ(evaluate(QStringLiteral("document.body.innerText")).toString(), QStringLiteral("..."));
    EXPECT_EQ(evaluate(QStringLiteral("document.body.style.margin")).toString(), QString());
}

// A service that sends its markers as plain text: the browser still signs in
// again and returns to the chosen page.
TEST_F(WebEngineBrowserTest, SignsInAgainWhenTheMarkersComeAsPlainText)
{
    const service::Session session{QStringLiteral("demo01"), QStringLiteral("demo01pass")};
    KeywordTabView view;
    logic::work::PanelTabs tabs(view, browser, *catalogue, session);
    for (const char* type : {"text/plain", "text/plain; charset=utf-8", "text/plain;charset=GBK"}) {
        SCOPED_TRACE(type);
        server.setMarkerContentType(type);
        expectSignInAgain(tabs);
    }
}

// A panel page that answers with a picture ends the procedure: the picture stays.
TEST_F(WebEngineBrowserTest, AnImageInPlaceOfAPanelPageEndsTheSignIn)
{
    const service::Session session{QStringLiteral("demo01"), QStringLiteral("demo01pass")};
    KeywordTabView view;
    logic::work::PanelTabs tabs(view, browser, *catalogue, session);
    devserver::Scripted picture = devserver::Scripted::text(pngPicture().toStdString());
    picture.contentType = "image/png";
    server.scriptNext(Endpoint::KeywordPage, picture);

    int loads = 0;
    browser.setOnAnyLoadEnded([&] { ++loads; });
    tabs.tabClicked();
    ASSERT_TRUE(waitUntil([&] { return loads == 1; }));
    // Scripts are answered in order: once this read is answered, so is the panel's own.
    EXPECT_EQ(readBody(), std::nullopt);
    EXPECT_EQ(evaluate(QStringLiteral("document.contentType")).toString(), QStringLiteral("image/png"));
    EXPECT_EQ(panelRequests(), std::vector{Endpoint::KeywordPage});
}

} // namespace

namespace {

// Stands in for the desktop's handler of one URL scheme: whatever the
// program would hand to the desktop for it arrives here instead.
class SchemeCatcher final : public QObject {
    Q_OBJECT
public:
    explicit SchemeCatcher(const QString& scheme) : m_scheme(scheme)
    {
        QDesktopServices::setUrlHandler(m_scheme, this, "open");
    }
    ~SchemeCatcher() override { QDesktopServices::unsetUrlHandler(m_scheme); }

    std::vector<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.push_back(url); }

private:
    QString m_scheme;
};

// The languages an Accept-Language header names, in order, without weights.
std::vector<std::string> languages(const std::string& header)
{
    std::vector<std::string> names;
    for (const QString& part : QString::fromStdString(header).split(u','))
        names.push_back(part.section(u';', 0, 0).trimmed().toStdString());
    return names;
}

} // namespace

TEST_F(WebEngineBrowserTest, AsksTheServiceForChinesePages)
{
    int finished = 0;
    browser.setOnPageFinished([&] { ++finished; });
    browser.navigate(catalogue->withDayStamp(catalogue->aboutPage()));
    ASSERT_TRUE(waitUntil([&] { return finished == 1; }));

    ASSERT_EQ(server.count(Endpoint::AboutPage), 1u);
    for (const devserver::LoggedRequest& request : server.requests()) {
        if (request.endpoint == Endpoint::AboutPage) {
            EXPECT_EQ(languages(request.acceptLanguage), (std::vector<std::string>{"zh-CN", "zh"}))
                << request.acceptLanguage;
        }
    }
}

TEST_F(WebEngineBrowserTest, ALinkToAnotherSchemeIsRefusedAndHandedToNothing)
{
    SchemeCatcher desktop(QStringLiteral("torvaneprobe"));
    // A panel page with a link to a scheme the desktop may have a handler for,
    // covering the whole browser; a click on it counts in the page.
    server.scriptNext(
        Endpoint::AboutPage,
        devserver::Scripted::text("<html><body style='margin:0'>"
                                  "<a href='torvaneprobe://x' onclick='window.clicks = (window.clicks || 0) + 1'"
                                  " style='display:block;height:2000px'>probe</a></body></html>"));
    int finished = 0;
    browser.setOnPageFinished([&] { ++finished; });
    const QString about = catalogue->withDayStamp(catalogue->aboutPage());
    browser.navigate(about);
    ASSERT_TRUE(waitUntil([&] { return finished == 1; }));
    browser.moveTo(210);

    // The user clicks the link (a real click, so the engine counts it as the
    // user's own), and a script in the page goes there too.
    QQuickWindow* window = pageWindow();
    ASSERT_NE(window, nullptr);
    const QPoint inside(window->width() / 2, 40);
    ASSERT_TRUE(waitUntil([&] {
        QTest::mouseClick(window, Qt::LeftButton, {}, inside);
        return evaluate(QStringLiteral("window.clicks || 0")).toInt() > 0;
    })) << "the click did not reach the page";
    evaluate(QStringLiteral("location.href = 'torvaneprobe://y'; 0"));

    // Nothing was handed to the desktop, and the page stays.
    EXPECT_FALSE(waitUntil([&] { return !desktop.opened.empty(); }, 3000))
        << desktop.opened.front().toString().toStdString();
    EXPECT_EQ(browser.url().toString(), about);
    EXPECT_EQ(readBody(), QStringLiteral("probe"));
    EXPECT_EQ(finished, 1);
}

namespace {

// The texts of a menu's items, and which of them can be chosen.
std::vector<std::pair<QString, bool>> items(const QMenu* menu)
{
    std::vector<std::pair<QString, bool>> shown;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            shown.emplace_back(action->text(), action->isEnabled());
    return shown;
}

} // namespace

TEST_F(WebEngineBrowserTest, ItsContextMenuGoesBackAndForthReloadsAndEdits)
{
    showPage("<html><body style='margin:0'><input id='box' value='probe' style='width:600px;height:40px'>"
             "<p style='height:2000px'>page</p></body></html>");
    QQuickWindow* window = pageWindow();
    ASSERT_NE(window, nullptr);

    // A right click opens the program's menu: Chinese texts, what cannot be
    // done now greyed out. (A page just shown, on a loaded machine, may not
    // take the first click: the click is given again until a menu comes.)
    auto menuAt = [&](QPoint at) -> QMenu* {
        QMenu* menu = nullptr;
        waitUntil([&] {
            QTest::mouseClick(window, Qt::RightButton, {}, at);
            return waitUntil(
                [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 2000);
        });
        return menu;
    };
    QMenu* menu = menuAt(QPoint(300, 200));
    ASSERT_NE(menu, nullptr) << "a right click on the page opened no menu";
    const std::vector<std::pair<QString, bool>> onThePage{{QStringLiteral("后退"), false},
                                                          {QStringLiteral("前进"), false},
                                                          {QStringLiteral("重新加载"), true},
                                                          {QStringLiteral("复制(&C)"), false},
                                                          {QStringLiteral("全选"), true}};
    EXPECT_EQ(items(menu), onThePage);
    menu->close();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activePopupWidget() == nullptr; }));

    // In a text box it edits: 全选 selects the box's text.
    menu = menuAt(QPoint(100, 20));
    ASSERT_NE(menu, nullptr) << "a right click in the text box opened no menu";
    const std::vector<std::pair<QString, bool>> inTheBox{
        {QStringLiteral("撤消(&U)"), false}, {QStringLiteral("重做(&R)"), false}, {QStringLiteral("剪切(&T)"), false},
        {QStringLiteral("复制(&C)"), false}, {QStringLiteral("粘贴(&P)"), true},  {QStringLiteral("全选"), true}};
    EXPECT_EQ(items(menu), inTheBox);
    menu->actions().back()->trigger();
    menu->close();
    EXPECT_TRUE(waitUntil(
        [&] { return evaluate(QStringLiteral("[box.selectionStart, box.selectionEnd].join()")).toString() == "0,5"; }));
}

TEST_F(WebEngineBrowserTest, APageWithTypedTextIsKeptFrozenOutOfSightAndComesBackAsItWas)
{
    using PageLife = platform::Browser::PageLife;
    showPage("<html><body style='margin:0'><form><input id='box' style='width:600px;height:40px'></form>"
             "</body></html>");
    QQuickWindow* window = pageWindow();
    ASSERT_NE(window, nullptr);
    // The user pastes into the box: a way of filling in a form that the
    // engine itself does not count.
    QGuiApplication::clipboard()->setText(QStringLiteral("typed"));
    QMenu* menu = nullptr;
    // (The page may not take the first click as soon as it is shown.)
    ASSERT_TRUE(waitUntil([&] {
        QTest::mouseClick(window, Qt::RightButton, {}, QPoint(100, 20));
        return waitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; },
                         2000);
    })) << "a right click in the text box opened no menu";
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("粘贴(&P)"))
            action->trigger();
    menu->close();
    ASSERT_TRUE(waitUntil([&] { return evaluate(QStringLiteral("box.value")).toString() == "typed"; }));

    // The page is frozen but kept, though the engine itself would discard
    // it: what was pasted stays.
    EXPECT_EQ(browser.setPageLife(PageLife::Frozen), PageLife::Frozen);
    ASSERT_TRUE(waitUntil([&] { return browser.typedIntoWhenFrozen().has_value(); }));
    EXPECT_TRUE(*browser.typedIntoWhenFrozen());
    EXPECT_EQ(browser.setPageLife(PageLife::Discarded), PageLife::Frozen);
    EXPECT_EQ(browser.setPageLife(PageLife::Active), PageLife::Active);
    EXPECT_EQ(evaluate(QStringLiteral("box.value")).toString(), QStringLiteral("typed"));
}

#include "WebEngineBrowserTest.moc"
