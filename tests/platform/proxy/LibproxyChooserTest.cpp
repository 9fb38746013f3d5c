// The proxy a Linux desktop's settings give, through libproxy, and the
// fetch going that way: the environment, GNOME by hand and by a PAC script,
// KDE, a PAC script whose first proxy is dead, and a proxy that wants a
// sign-in. The service is named service.test, which only the test's proxy
// knows: a request that goes around the proxy fails.
#include "platform/proxy/LibproxyChooser.h"
#include "platform/Log.h"
#include "platform/fetch/CurlFetch.h"

#include "tests/platform/fetch/LoopbackServer.h"
#include "tests/support/ForwardProxy.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RefusingPort.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <mutex>

namespace {

using namespace std::chrono_literals;
using namespace torvane::platform;
using torvane::testing::ForwardProxy;
using torvane::testing::LoopbackServer;
using torvane::testing::RefusingPort;

const QString Version = QStringLiteral("1.0.1.120704");

// Every message the program logs while it lives, as written (before the
// log's own masking).
class LogCapture {
public:
    LogCapture()
    {
        s_self = this;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
            std::lock_guard lock(s_self->m_mutex);
            s_self->m_lines.append(message);
        });
        QLoggingCategory::setFilterRules(QStringLiteral("torvane.*.debug=true"));
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
        s_self = nullptr;
    }
    QStringList lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    static inline LogCapture* s_self = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable std::mutex m_mutex;
    QStringList m_lines;
};

class LibproxyChooserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        ASSERT_NO_FATAL_FAILURE(freshSession());
        m_service.http().Get("/Ver.txt", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Version.toStdString(), "text/plain");
        });
        m_service.http().Get("/proxy.pac", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(m_pac, "application/x-ns-proxy-autoconfig");
        });
        ASSERT_NO_FATAL_FAILURE(m_service.start());
        m_proxy.serve("service.test");
        ASSERT_TRUE(m_proxy.start()) << "the test proxy could not listen on 127.0.0.1";
    }

    // A session of nobody's: no desktop, no proxy, settings in this test's folders.
    void freshSession()
    {
        for (const char* name : {"DESKTOP_SESSION", "GNOME_DESKTOP_SESSION_ID", "KDE_FULL_SESSION", "http_proxy",
                                 "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY", "all_proxy"})
            qunsetenv(name);
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", config().toUtf8());
        qputenv("GSETTINGS_BACKEND", "keyfile");
        QDir(config()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(config() + QStringLiteral("/glib-2.0/settings")));
    }

    QString config() const { return m_home.path() + QStringLiteral("/.config"); }
    QString serviceUrl() const { return QStringLiteral("http://service.test:%1/Ver.txt").arg(m_service.port()); }
    QString proxyAddress() const { return m_proxy.address(); }

    void writeFile(const QString& path, const QByteArray& text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    // GNOME's settings, as the keyfile back end of GSettings keeps them.
    void setGnome(const QByteArray& keyfile)
    {
        writeFile(config() + QStringLiteral("/glib-2.0/settings/keyfile"), keyfile);
    }

    QTemporaryDir m_home;
    LoopbackServer m_service;
    ForwardProxy m_proxy;
    RefusingPort m_dead;
    std::string m_pac;
};

TEST_F(LibproxyChooserTest, EachDesktopsSettingsLeadThroughTheProxy)
{
    const QByteArray proxyPort = QByteArray::number(m_proxy.port());
    const QString pacAddress = QStringLiteral("http://127.0.0.1:%1/proxy.pac").arg(m_service.port());
    m_pac = "function FindProxyForURL(url, host) { if (host == 'service.test') return 'PROXY 127.0.0.1:"
        + std::to_string(m_dead.port()) + "; PROXY 127.0.0.1:" + std::to_string(m_proxy.port())
        + "; DIRECT'; return 'DIRECT'; }";
    const QString dead = QStringLiteral("http://127.0.0.1:%1").arg(m_dead.port());

    const struct {
        const char* name;
        std::function<void()> set;
        QStringList route;
        ProxySource source;
    } cases[] = {
        {"the environment",
         [&] { qputenv("http_proxy", proxyAddress().toUtf8()); },
         {proxyAddress()},
         {ProxySource::Settings::Environment, {}, false}},
        {"GNOME by hand",
         [&] {
             qputenv("DESKTOP_SESSION", "gnome");
             qputenv("http_proxy", "http://127.0.0.1:9"); // GNOME's settings come first in its session
             setGnome("[system/proxy]\nmode='manual'\n\n[system/proxy/http]\nhost='127.0.0.1'\nport=" + proxyPort
                      + "\n");
         },
         {proxyAddress()},
         {ProxySource::Settings::Gnome, {}, false}},
        {"GNOME with a PAC script whose first proxy is dead",
         [&] {
             qputenv("GNOME_DESKTOP_SESSION_ID", "this-is-deprecated");
             setGnome("[system/proxy]\nmode='auto'\nautoconfig-url='" + pacAddress.toUtf8() + "'\n");
         },
         {dead, proxyAddress(), QString()},
         {ProxySource::Settings::Gnome, pacAddress, false}},
        {"KDE by hand",
         [&] {
             qputenv("KDE_FULL_SESSION", "true");
             writeFile(config() + QStringLiteral("/kioslaverc"),
                       "[Proxy Settings]\nProxyType=1\nhttpProxy=http://127.0.0.1 " + proxyPort + "\n");
         },
         {proxyAddress()},
         {ProxySource::Settings::Kde, {}, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(freshSession());
        c.set();
        auto chooser = std::make_shared<LibproxyChooser>();
        CurlFetch fetch(60s, chooser);
        EXPECT_EQ(fetch.openUrl(serviceUrl()), Version);
        const std::optional<ProxyChoice> choice = chooser->lastChoiceFor(serviceUrl());
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->route, c.route);
        EXPECT_EQ(choice->source.settings, c.source.settings);
        EXPECT_EQ(choice->source.pacAddress, c.source.pacAddress);
        EXPECT_EQ(fetch.lastReport().proxy, proxyAddress());
    }
}

TEST_F(LibproxyChooserTest, WithoutSettingsOrWhereTheyExemptTheHostTheWayIsDirect)
{
    for (const bool exempt : {false, true}) {
        SCOPED_TRACE(exempt ? "no_proxy names the host" : "nothing set");
        if (exempt) {
            qputenv("http_proxy", proxyAddress().toUtf8());
            qputenv("no_proxy", "service.test");
        }
        LibproxyChooser chooser;
        const ProxyChoice choice = chooser.choose(serviceUrl());
        EXPECT_TRUE(choice.direct());
        EXPECT_EQ(choice.source.settings, exempt ? ProxySource::Settings::Environment : ProxySource::Settings::None);
    }
}

TEST_F(LibproxyChooserTest, AProxyThatWantsASignInGetsTheOneInItsAddressAndNoLogShowsIt)
{
    m_proxy.requireBasic("office", "s3cret&x");
    LogCapture log;
    {
        qputenv("http_proxy", m_proxy.address(QStringLiteral("office:s3cret%26x")).toUtf8());
        CurlFetch fetch(60s, std::make_shared<LibproxyChooser>());
        EXPECT_EQ(fetch.openUrl(serviceUrl()), Version);
    }
    {
        qputenv("http_proxy", proxyAddress().toUtf8());
        CurlFetch fetch(60s, std::make_shared<LibproxyChooser>());
        // The proxy's page comes back like any page of an error status; the
        // reply grammars read it as no usable answer.
        EXPECT_EQ(fetch.openUrl(serviceUrl()), QString::fromLatin1(ForwardProxy::RefusalBody));
        EXPECT_EQ(fetch.lastReport().httpStatus, 407);
    }
    // The ports are chosen by the system and may themselves hold "407":
    // only the refusal's own words count.
    const QStringList lines = log.lines();
    const QStringList refusals = lines.filter(QStringLiteral("(HTTP 407)"));
    EXPECT_EQ(refusals.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(refusals.join(QString()).contains(proxyAddress())) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("s3cret")).isEmpty()) << lines.join(u'\n').toStdString();
}

} // namespace
