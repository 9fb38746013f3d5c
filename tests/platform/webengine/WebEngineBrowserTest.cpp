// The QtWebEngine browser against the stand-in service on 127.0.0.1, and the
// panel tabs driving it. WebEngine is slow to start: every wait allows 30 s.
#include "platform/webengine/WebEngineBrowser.h"

#include "devserver/DevServer.h"
#include "platform/Twips.h"
#include "platform/curl/CurlFetch.h"
#include "platform/qt/WaitingFetch.h"
#include "platform/qt/Layout.h"
#include "platform/qt/SystemClock.h"
#include "service/Catalogue.h"
#include "service/Session.h"
#include "ui/work/PanelTabs.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <optional>
#include <vector>

// Failure messages show texts as text.

using namespace torvane;
using devserver::DevServer;
using devserver::Endpoint;

namespace {

constexpr int Patience = 30000;

// Runs the event loop until condition holds or Patience ms have passed.
// (QTest::qWaitFor sleeps between passes, which slows WebEngine down tenfold.)
bool waitUntil(const std::function<bool()>& condition)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll;
    bool checking = false; // condition may run an event loop of its own
    bool met = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (std::exchange(checking, true))
            return;
        met = condition();
        checking = false;
        if (met)
            loop.quit();
    });
    QTimer::singleShot(Patience, &loop, &QEventLoop::quit);
    poll.start(20);
    loop.exec();
    return met || condition();
}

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

class KeywordTabView final : public ui::work::PanelView {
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
        host.show();
    }

    QWebEnginePage* page() const { return static_cast<QWebEngineView*>(browser.widget())->page(); }

    // The value of a script run in the shown page.
    QVariant evaluate(const QString& script)
    {
        auto result = std::make_shared<std::optional<QVariant>>();
        page()->runJavaScript(script, [result](const QVariant& value) { *result = value; });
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
    platform::WebEngineBrowser browser{&host};
};

TEST_F(WebEngineBrowserTest, SignsInAgainByItselfWhenThePanelSessionIsGone)
{
    const service::Session session{QStringLiteral("demo01"), QStringLiteral("demo01pass")};
    KeywordTabView view;
    ui::work::PanelTabs tabs(view, browser, *catalogue, session);

    // Right after login: the panel login page loads out of sight.
    int loads = 0;
    QObject::connect(page(), &QWebEnginePage::loadFinished, page(), [&] { ++loads; });
    tabs.openPanelLogin();
    ASSERT_TRUE(waitUntil([&] { return loads == 1; }));
    EXPECT_EQ(panelRequests(), std::vector{Endpoint::PanelLogin});
    EXPECT_EQ(server.requests().front().query.at("SeoUser"), "demo01");
    const double dpi = platform::layout::logicalDpi(browser.widget());
    EXPECT_EQ(browser.widget()->x(), platform::twips::toPixels(20000, dpi));

    tabs.tabClicked();
    EXPECT_EQ(browser.widget()->x(), platform::twips::toPixels(210, dpi));
    EXPECT_EQ(browser.widget()->y(), platform::twips::toPixels(840, dpi));
    ASSERT_TRUE(waitUntil([&] { return showsKeywordPage() && bodyFitsTheBrowser(); }));
    EXPECT_EQ(panelRequests(), (std::vector{Endpoint::PanelLogin, Endpoint::KeywordPage}));

    server.expireSessions();
    server.clearLog();
    tabs.tabClicked();
    const std::vector signInAgain{Endpoint::KeywordPage, Endpoint::PanelLogin, Endpoint::KeywordPage};
    ASSERT_TRUE(waitUntil([&] { return panelRequests() == signInAgain; }));
    ASSERT_TRUE(waitUntil([&] { return showsKeywordPage() && bodyFitsTheBrowser(); }));
    EXPECT_EQ(panelRequests(), signInAgain);
}

TEST_F(WebEngineBrowserTest, ReportsOnlyThePageAskedForLast)
{
    int finished = 0;
    browser.setOnPageFinished([&] { ++finished; });
    const QString about = catalogue->withDayStamp(catalogue->aboutPage());

    // A new navigation asked for in the middle of the engine's report about
    // the previous page: that report must not count for the new one.
    bool again = false;
    QObject::connect(page(), &QWebEnginePage::loadFinished, page(), [&] {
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
    EXPECT_EQ(page()->url().toString(), about);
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
    QObject::connect(page(), &QWebEnginePage::loadFinished, page(), [&] { ++loads; });
    browser.navigate(catalogue->withDayStamp(catalogue->aboutPage()));
    EXPECT_EQ(fetchSlowly(), QStringLiteral("1.0.1.120704"));
    ASSERT_EQ(loads, 1) << "the page did not load during the wait";
    EXPECT_EQ(finished, 0);
    ASSERT_TRUE(waitUntil([&] { return finished == 1; }));

    std::optional<std::optional<QString>> body;
    browser.readBodyText([&](std::optional<QString> text) { body = std::move(text); });
    bool engineAnswered = false; // answered in order, after the read above
    page()->runJavaScript(QStringLiteral("1"), [&](const QVariant&) { engineAnswered = true; });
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
    ui::work::PanelTabs tabs(view, browser, *catalogue, session);
    for (const char* type : {"text/plain", "text/plain; charset=utf-8", "text/plain;charset=GBK"}) {
        SCOPED_TRACE(type);
        server.setMarkerContentType(type);
        server.expireSessions();
        server.clearLog();
        tabs.tabClicked();
        const std::vector signInAgain{Endpoint::KeywordPage, Endpoint::PanelLogin, Endpoint::KeywordPage};
        ASSERT_TRUE(waitUntil([&] { return panelRequests() == signInAgain; }));
        ASSERT_TRUE(waitUntil([&] { return showsKeywordPage() && bodyFitsTheBrowser(); }));
        EXPECT_EQ(panelRequests(), signInAgain);
    }
}

// A panel page that answers with a picture ends the procedure: the picture stays.
TEST_F(WebEngineBrowserTest, AnImageInPlaceOfAPanelPageEndsTheSignIn)
{
    const service::Session session{QStringLiteral("demo01"), QStringLiteral("demo01pass")};
    KeywordTabView view;
    ui::work::PanelTabs tabs(view, browser, *catalogue, session);
    devserver::Scripted picture = devserver::Scripted::text(pngPicture().toStdString());
    picture.contentType = "image/png";
    server.scriptNext(Endpoint::KeywordPage, picture);

    int loads = 0;
    QObject::connect(page(), &QWebEnginePage::loadFinished, page(), [&] { ++loads; });
    tabs.tabClicked();
    ASSERT_TRUE(waitUntil([&] { return loads == 1; }));
    // Scripts are answered in order: once this read is answered, so is the panel's own.
    EXPECT_EQ(readBody(), std::nullopt);
    EXPECT_EQ(evaluate(QStringLiteral("document.contentType")).toString(), QStringLiteral("image/png"));
    EXPECT_EQ(panelRequests(), std::vector{Endpoint::KeywordPage});
}

} // namespace
