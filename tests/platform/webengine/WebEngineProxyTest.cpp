// The panel through an office proxy: the engine takes the way the program's
// own requests take (given when it starts, so this process starts it once),
// answers the proxy's sign-in from the proxy's address, and keeps the
// password of the panel's sign-in address to the service. The service is
// named service.test, which only the test's proxy knows.
#include "platform/webengine/WebEngineBrowser.h"

#include "devserver/DevServer.h"
#include "logic/work/PanelTabs.h"
#include "platform/qtcore/FetchWait.h"
#include "platform/qtcore/SystemClock.h"
#include "service/Catalogue.h"
#include "service/Session.h"
#include "tests/platform/fetch/LoopbackServer.h"
#include "tests/support/ForwardProxy.h"
#include "tests/support/WaitUntil.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>

using namespace torvane;
using devserver::Endpoint;
using torvane::testing::ForwardProxy;
using torvane::testing::LoopbackServer;
using torvane::testing::waitUntil;

namespace {

class KeywordTabView final : public logic::work::PanelView {
public:
    int selectedTab() const override { return 2; }
    void placePage(int, int) override {}
    void enablePage(int) override {}
};

class WebEngineProxyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << "the stand-in service could not bind 127.0.0.1";
        // A redirect of the sign-in address to a listener of its own.
        redirector.http().Get("/user_bd/login.asp", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(other.url(QStringLiteral("/steal")).toStdString(), 302);
        });
        other.http().Get(R"(.*)", [this](const httplib::Request&, httplib::Response& res) {
            ++otherRequests;
            res.set_content("...", "text/plain");
        });
        ASSERT_NO_FATAL_FAILURE(redirector.start());
        ASSERT_NO_FATAL_FAILURE(other.start());
        proxy.serve("service.test");
        proxy.serve("redirect.test");
        proxy.requireBasic("office", "s3cret");
        ASSERT_TRUE(proxy.start()) << "the test proxy could not listen on 127.0.0.1";

        const QString root = QStringLiteral("http://service.test:%1/").arg(server.port());
        catalogue = std::make_unique<service::Catalogue>(root, root + QStringLiteral("search/"), clock);
        // The route the sign-in took; the engine starts with it.
        browser = std::make_unique<platform::WebEngineBrowser>(
            &platform::FetchWait::runWhenFree, QStringList{proxy.address(QStringLiteral("office:s3cret"))});
        host.resize(850, 600);
        browser->widget()->setParent(&host);
        browser->widget()->show();
        host.show();
    }

    QVariant evaluate(const QString& script)
    {
        auto result = std::make_shared<std::optional<QVariant>>();
        browser->evaluateInPage(script, [result](const QVariant& value) { *result = value; });
        EXPECT_TRUE(waitUntil([&] { return result->has_value(); })) << script.toStdString();
        return result->value_or(QVariant());
    }

    bool proxied(const std::string& piece)
    {
        const auto seen = proxy.requests();
        return std::any_of(seen.begin(), seen.end(), [&](const std::string& r) { return r.find(piece) != r.npos; });
    }

    std::string proxiedList()
    {
        std::string list;
        for (const std::string& r : proxy.requests())
            list += r + '\n';
        return list;
    }

    devserver::DevServer server;
    LoopbackServer redirector;
    LoopbackServer other;
    std::atomic<int> otherRequests = 0;
    ForwardProxy proxy;
    platform::SystemClock clock;
    std::unique_ptr<service::Catalogue> catalogue;
    QWidget host;
    std::unique_ptr<platform::WebEngineBrowser> browser;
};

TEST_F(WebEngineProxyTest, ThePanelSignsInThroughTheProxyAndForgetsTheSignInAddress)
{
    const service::Session session{QStringLiteral("demo01"), QStringLiteral("demo01pass")};
    KeywordTabView view;
    logic::work::PanelTabs tabs(view, *browser, *catalogue, session);

    int loads = 0;
    browser->setOnAnyLoadEnded([&] { ++loads; });
    tabs.openPanelLogin();
    ASSERT_TRUE(waitUntil([&] { return loads == 1; }));
    tabs.tabClicked();
    ASSERT_TRUE(waitUntil([&] {
        return evaluate(QStringLiteral("document.body ? document.body.innerText : ''"))
            .toString()
            .contains(QStringLiteral("关键词管理"));
    })) << "the keyword page did not come through the proxy; it was asked for:\n"
        << proxiedList();
    // Every page went through the proxy, which took the sign-in it asked for.
    EXPECT_TRUE(proxied("/user_bd/login.asp"));
    EXPECT_TRUE(proxied("/user_bd/Userkwd.asp"));
    EXPECT_FALSE(server.requests().empty());

    // Back never goes to the sign-in address again.
    EXPECT_TRUE(waitUntil([&] { return evaluate(QStringLiteral("history.length")).toInt() == 1; }))
        << "the sign-in address is still in the history";

    // A sign-in address redirected to another port goes no further.
    loads = 0;
    browser->navigate(
        QStringLiteral("http://redirect.test:%1/user_bd/login.asp?action=Ulogin&SeoUser=demo01&SeoPass=demo01pass")
            .arg(redirector.port()));
    ASSERT_TRUE(waitUntil([&] { return loads >= 1; }));
    EXPECT_TRUE(proxied("redirect.test"));
    EXPECT_EQ(otherRequests, 0) << "the password reached another listener";
}

} // namespace
