// The proxy of Windows' Internet Options, through WinHTTP (under Wine, which
// reads the same registry value Internet Options write), and the fetch going
// that way: a proxy by hand with its bypass list, and a PAC script's address
// whose first proxy is dead. The service is named service.test, which only
// the test's proxy knows.
#include "platform/proxy/WinHttpProxyChooser.h"
#include "platform/fetch/CurlFetch.h"

#include "tests/platform/fetch/LoopbackServer.h"
#include "tests/support/ForwardProxy.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;
using namespace torvane::platform;
using torvane::testing::ForwardProxy;
using torvane::testing::LoopbackServer;

const QString Version = QStringLiteral("1.0.1.120704");
const wchar_t* const Connections = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";

// Internet Options' settings as Windows keeps them: DefaultConnectionSettings.
// flags: 1 direct, 2 a proxy by hand, 4 a PAC script's address, 8 detect.
void writeInternetOptions(unsigned flags, const std::string& proxy, const std::string& bypass,
                          const std::string& pacAddress)
{
    std::string value;
    const auto word = [&](unsigned w) {
        for (int i = 0; i < 4; ++i)
            value.push_back(char((w >> (8 * i)) & 0xff));
    };
    const auto text = [&](const std::string& t) {
        word(unsigned(t.size()));
        value += t;
    };
    word(0x46);
    word(1);
    word(flags);
    text(proxy);
    text(bypass);
    text(pacAddress);
    value.append(32, '\0');
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Connections, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, L"DefaultConnectionSettings", 0, REG_BINARY,
                             reinterpret_cast<const BYTE*>(value.data()), DWORD(value.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

void forgetInternetOptions()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Connections, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegDeleteValueW(key, L"DefaultConnectionSettings");
        RegCloseKey(key);
    }
}

// A port on 127.0.0.1 that refuses connections: bound, never listening.
int refusingPort(SOCKET& socket)
{
    socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

class WinHttpProxyChooserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_service.http().Get("/Ver.txt", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Version.toStdString(), "text/plain");
        });
        m_service.http().Get("/proxy.pac", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(m_pac, "application/x-ns-proxy-autoconfig");
        });
        ASSERT_NO_FATAL_FAILURE(m_service.start());
        m_proxy.serve("service.test");
        ASSERT_TRUE(m_proxy.start()) << "the test proxy could not listen on 127.0.0.1";
        m_deadPort = refusingPort(m_dead);
        ASSERT_GT(m_deadPort, 0);
    }
    void TearDown() override
    {
        forgetInternetOptions();
        closesocket(m_dead);
    }

    QString serviceUrl() const { return QStringLiteral("http://service.test:%1/Ver.txt").arg(m_service.port()); }
    std::string proxyHostPort() const { return "127.0.0.1:" + std::to_string(m_proxy.port()); }

    LoopbackServer m_service;
    ForwardProxy m_proxy;
    SOCKET m_dead = INVALID_SOCKET;
    int m_deadPort = 0;
    std::string m_pac;
};

TEST_F(WinHttpProxyChooserTest, AProxyByHandWithItsBypassList)
{
    writeInternetOptions(1 | 2, proxyHostPort(), "<local>;*.corp.example", "");
    auto chooser = std::make_shared<WinHttpProxyChooser>();
    CurlFetch fetch(60s, chooser);
    EXPECT_EQ(fetch.openUrl(serviceUrl()), Version);
    const auto choice = chooser->lastChoiceFor(serviceUrl());
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->route, QStringList{m_proxy.address()});
    EXPECT_EQ(choice->source.settings, ProxySource::Settings::InternetOptions);

    // A host the bypass list names is reached directly.
    EXPECT_TRUE(chooser->choose(QStringLiteral("http://intranet/")).direct());
    EXPECT_TRUE(chooser->choose(QStringLiteral("http://www.corp.example/")).direct());
}

// Wine's WinHTTP gives the first proxy of the script's answer only (Windows'
// gives them all, in order): the proxy that serves comes first here.
TEST_F(WinHttpProxyChooserTest, APacScriptsAddress)
{
    const std::string pacAddress = "http://127.0.0.1:" + std::to_string(m_service.port()) + "/proxy.pac";
    m_pac = "function FindProxyForURL(url, host) { if (host == 'service.test') return 'PROXY " + proxyHostPort()
        + "; PROXY 127.0.0.1:" + std::to_string(m_deadPort) + "; DIRECT'; return 'DIRECT'; }";
    writeInternetOptions(1 | 4, "", "", pacAddress);
    auto chooser = std::make_shared<WinHttpProxyChooser>();
    CurlFetch fetch(60s, chooser);
    EXPECT_EQ(fetch.openUrl(serviceUrl()), Version);
    const auto choice = chooser->lastChoiceFor(serviceUrl());
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->route.front(), m_proxy.address()) << choice->route.join(u' ').toStdString();
    EXPECT_EQ(choice->source.pacAddress, QString::fromStdString(pacAddress));
    EXPECT_EQ(fetch.lastReport().proxy, m_proxy.address());
    // An address the script sends directly.
    EXPECT_TRUE(chooser->choose(QStringLiteral("http://other.test/")).direct());
}

// Internet Options set to a direct connection only. (With nothing written at
// all, Windows' and Wine's default is automatic detection.)
TEST_F(WinHttpProxyChooserTest, ADirectConnectionIsDirect)
{
    writeInternetOptions(1, "", "", "");
    WinHttpProxyChooser chooser;
    const ProxyChoice choice = chooser.choose(serviceUrl());
    EXPECT_TRUE(choice.direct());
    EXPECT_EQ(choice.source.settings, ProxySource::Settings::None);
}

} // namespace
