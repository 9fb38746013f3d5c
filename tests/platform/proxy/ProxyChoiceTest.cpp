// How proxy entries, routes and addresses are read: libproxy's and a PAC
// script's answers, WinHTTP's lists, Internet Options written by hand.
#include "platform/ProxyChoice.h"
#include "platform/proxy/InternetOptions.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using namespace torvane::platform;

TEST(ProxyChoiceTest, EntriesAsTheFetchTakesThem)
{
    const struct {
        const char* entry;
        std::optional<QString> proxy;
    } cases[] = {
        {"direct://", QString()},
        {"DIRECT", QString()},
        {" Direct ", QString()},
        {"http://10.0.0.1:3128", QStringLiteral("http://10.0.0.1:3128")},
        {"http://user:p%40ss@proxy.corp:8080", QStringLiteral("http://user:p%40ss@proxy.corp:8080")},
        {"PROXY proxy.corp:8080", QStringLiteral("http://proxy.corp:8080")},
        {"proxy  a.b:1", QStringLiteral("http://a.b:1")},
        {"HTTPS secure.corp:443", QStringLiteral("https://secure.corp:443")},
        {"SOCKS s.corp:1080", QStringLiteral("socks4://s.corp:1080")},
        {"SOCKS5 s.corp:1080", QStringLiteral("socks5h://s.corp:1080")},
        {"socks://s.corp:1080", QStringLiteral("socks5h://s.corp:1080")},
        {"proxy.corp:8080", QStringLiteral("http://proxy.corp:8080")}, // as Windows writes it
        {"ftp://x:21", std::nullopt},
        {"PROXY", std::nullopt},
        {"PROXY http://a:1", std::nullopt},
        {"GOPHER a:70", std::nullopt},
        {"http://", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(ProxyEntry(QString::fromLatin1(c.entry)), c.proxy);
    }
}

TEST(ProxyChoiceTest, RoutesKeepTheOrderAndEndDirectWhenNothingIsLeft)
{
    EXPECT_EQ(ProxyRoute(QStringLiteral("PROXY a:1; PROXY b:2; DIRECT")),
              (QStringList{QStringLiteral("http://a:1"), QStringLiteral("http://b:2"), QString()}));
    EXPECT_EQ(ProxyRoute(QStringLiteral("a:1;a:1;;b:2")),
              (QStringList{QStringLiteral("http://a:1"), QStringLiteral("http://b:2")}));
    EXPECT_EQ(ProxyRoute(QString()), QStringList{QString()});
    EXPECT_EQ(ProxyRoute(QStringLiteral("GOPHER a:70")), QStringList{QString()});
    EXPECT_TRUE(ProxyChoice{}.direct());
}

TEST(ProxyChoiceTest, CredentialsAreReadFromTheAddressAndLeftOutOfWhatIsShown)
{
    const QString proxy = QStringLiteral("http://us%20er:p%40ss:w@proxy.corp:8080");
    EXPECT_EQ(ProxyWithoutCredentials(proxy), QStringLiteral("http://proxy.corp:8080"));
    const auto credentials = CredentialsOf(proxy);
    ASSERT_TRUE(credentials);
    EXPECT_EQ(credentials->user, QStringLiteral("us er"));
    EXPECT_EQ(credentials->password, QStringLiteral("p@ss:w"));
    EXPECT_FALSE(CredentialsOf(QStringLiteral("http://proxy.corp:8080")));
    EXPECT_EQ(ProxyWithoutCredentials(QStringLiteral("http://proxy.corp:8080")),
              QStringLiteral("http://proxy.corp:8080"));
}

TEST(ProxyChoiceTest, OriginsNameSchemeHostAndPort)
{
    const struct {
        const char* url;
        const char* origin;
    } cases[] = {
        {"http://Service.Test/user_bd/1000.asp?a=b", "http://service.test:80"},
        {"http://service.test:80/x", "http://service.test:80"},
        {"https://service.test/x", "https://service.test:443"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080"},
        {"http://user:pw@h:1/", "http://h:1"},
        {"file:///etc/hostname", ""},
        {"ftp://h/", ""},
        {"/relative", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(OriginOf(QString::fromLatin1(c.url)), QString::fromLatin1(c.origin));
    }
}

TEST(InternetOptionsTest, TheProxyForEachScheme)
{
    using internet_options::ProxyForScheme;
    const QString perScheme = QStringLiteral("http=a:80;https=b:443 ftp=c:21");
    EXPECT_EQ(ProxyForScheme(perScheme, QStringLiteral("http")), QStringLiteral("a:80"));
    EXPECT_EQ(ProxyForScheme(perScheme, QStringLiteral("https")), QStringLiteral("b:443"));
    EXPECT_EQ(ProxyForScheme(QStringLiteral("proxy.corp:8080"), QStringLiteral("https")),
              QStringLiteral("proxy.corp:8080"));
    EXPECT_EQ(ProxyForScheme(QStringLiteral("https=b:443"), QStringLiteral("http")), QString());
    EXPECT_EQ(ProxyForScheme(QStringLiteral("HTTP=a:80;any:1"), QStringLiteral("http")), QStringLiteral("a:80"));
    EXPECT_EQ(ProxyForScheme(QStringLiteral("https=b:443;any:1"), QStringLiteral("http")), QStringLiteral("any:1"));
}

TEST(InternetOptionsTest, TheBypassList)
{
    using internet_options::Bypassed;
    const QString list = QStringLiteral("<local>; *.corp.example;10.* intranet.test");
    const struct {
        const char* host;
        bool bypassed;
    } cases[] = {
        {"fileserver", true},    {"www.corp.example", true}, {"WWW.Corp.Example", true}, {"corp.example", false},
        {"10.1.2.3", true},      {"110.1.2.3", false},       {"intranet.test", true},    {"intranet.test.evil", false},
        {"service.test", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(Bypassed(QString::fromLatin1(c.host), list), c.bypassed);
    }
    EXPECT_FALSE(Bypassed(QStringLiteral("fileserver"), QString()));
}

} // namespace
