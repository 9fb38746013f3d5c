// The way the panel's pages take to the service, and the password in the
// panel's sign-in address: kept to its own server and out of the history.
#include "platform/webengine/PageWay.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using namespace torvane::platform;

// Checks, without starting an engine, the proxy switch built from a route, the test for a password
// in an address, and the guard around the panel's sign-in. The first two are plain functions of
// their arguments. The guard keeps state between calls: what it answers for a redirect or a
// history question depends on the addresses it was given before, so the order of its calls
// matters.
TEST(PageWayTest, TheEngineTakesTheProgramsRouteWithoutCredentials)
{
    const struct {
        QStringList route;
        const char* proxySwitch;
    } cases[] = {
        {{QString()}, "--no-proxy-server"},
        {{}, "--no-proxy-server"},
        {{QStringLiteral("http://a:1")}, "--proxy-server=http://a:1"},
        {{QStringLiteral("http://user:pw@a:1"), QStringLiteral("http://b:2"), QString()},
         "--proxy-server=http://a:1,http://b:2,direct://"},
        {{QStringLiteral("socks5h://s:1080"), QStringLiteral("socks4a://t:1080")},
         "--proxy-server=socks5://s:1080,socks4://t:1080"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proxySwitch);
        EXPECT_EQ(EngineProxySwitch(c.route), QString::fromLatin1(c.proxySwitch));
    }
    // Both kinds of old proxy switch are dropped, the other flags keep their order with single
    // spaces, and the new switch goes last.
    EXPECT_EQ(WithProxySwitch("--disable-gpu --proxy-server=http://old:1 --no-proxy-server  --x",
                              QStringLiteral("--proxy-server=http://a:1")),
              QByteArray("--disable-gpu --x --proxy-server=http://a:1"));
    EXPECT_EQ(WithProxySwitch({}, QStringLiteral("--no-proxy-server")), QByteArray("--no-proxy-server"));
}

TEST(PageWayTest, AddressesThatCarryAPassword)
{
    EXPECT_TRUE(
        CarriesPassword(QStringLiteral("http://s.test/user_bd/login.asp?action=Ulogin&SeoUser=a&SeoPass=b&cache=1")));
    // The parameter's name matches in any letter case, but only as a whole name in the query.
    EXPECT_TRUE(CarriesPassword(QStringLiteral("http://s.test/x?seopass=b")));
    EXPECT_FALSE(CarriesPassword(QStringLiteral("http://s.test/user_bd/Userkwd.asp?do=5")));
    EXPECT_FALSE(CarriesPassword(QStringLiteral("http://s.test/SeoPass=b")));
    EXPECT_FALSE(CarriesPassword(QStringLiteral("http://s.test/x?NoSeoPass=b")));
}

TEST(PageWayTest, ASignInAddressIsRedirectedOnlyWithinItsOwnOriginAndLeavesTheHistory)
{
    // Port 80 is the default for http, so the first target below, which names no port, has the
    // same origin.
    const QString signIn = QStringLiteral("http://s.test:80/user_bd/login.asp?SeoUser=a&SeoPass=b&cache=1");
    const struct {
        const char* target;
        bool allowed;
    } redirects[] = {
        {"http://s.test/user_bd/Userkwd.asp?do=2", true},
        {"http://s.test:8080/steal", false},
        {"http://evil.test/steal", false},
        {"https://s.test/user_bd/x", false},
        {"data:text/html,x", false},
    };
    for (const auto& r : redirects) {
        SCOPED_TRACE(r.target);
        // A new guard for each row, so that no state from an earlier redirect affects the answer.
        SignInGuard guard;
        ASSERT_TRUE(guard.allow(signIn, false));
        EXPECT_EQ(guard.allow(QString::fromLatin1(r.target), true), r.allowed);
    }

    SignInGuard guard;
    // An ordinary page redirects wherever it likes.
    EXPECT_TRUE(guard.allow(QStringLiteral("http://s.test/user_bd/Userkwd.asp?do=1"), false));
    EXPECT_TRUE(guard.allow(QStringLiteral("http://other.test/"), true));
    EXPECT_FALSE(guard.clearHistoryAfter(QStringLiteral("http://other.test/")));
    // The sign-in page, then the page it leads to: the history goes once.
    EXPECT_TRUE(guard.allow(signIn, false));
    EXPECT_FALSE(guard.clearHistoryAfter(signIn));
    EXPECT_TRUE(guard.allow(QStringLiteral("http://s.test/user_bd/Userkwd.asp?do=2"), false));
    EXPECT_TRUE(guard.clearHistoryAfter(QStringLiteral("http://s.test/user_bd/Userkwd.asp?do=2")));
    // The previous call's true answer used up the pending clearing, so a later page gets false.
    EXPECT_FALSE(guard.clearHistoryAfter(QStringLiteral("http://s.test/user_bd/MdUser.asp?do=3")));
    // Once the page has gone elsewhere, a redirect is free again.
    EXPECT_TRUE(guard.allow(QStringLiteral("http://s.test:8080/elsewhere"), true));
}

} // namespace
