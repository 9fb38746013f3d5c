#include "platform/proxy/WinHttpProxyChooser.h"

#include "platform/Log.h"
#include "platform/proxy/InternetOptions.h"

#include <QUrl>

#include <mutex>

#include <windows.h>
#include <winhttp.h>

namespace torvane::platform {
namespace {

QString takeText(LPWSTR text)
{
    if (!text)
        return {};
    const QString copy = QString::fromWCharArray(text);
    GlobalFree(text);
    return copy;
}

struct InternetOptionsProxy {
    bool autoDetect = false;
    QString pacAddress;
    QString proxy;
    QString bypass;
};

InternetOptionsProxy readInternetOptions()
{
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
    if (!WinHttpGetIEProxyConfigForCurrentUser(&config)) {
        qCInfo(log::fetch) << "no Internet Options proxy settings to read (error" << GetLastError() << ")";
        return {};
    }
    InternetOptionsProxy options;
    options.autoDetect = config.fAutoDetect;
    options.pacAddress = takeText(config.lpszAutoConfigUrl);
    options.proxy = takeText(config.lpszProxy);
    options.bypass = takeText(config.lpszProxyBypass);
    return options;
}

} // namespace

struct WinHttpProxyChooser::Session {
    std::mutex mutex;
    // Opened on the first PAC question and kept: WinHTTP keeps the script it
    // fetched for the session's life.
    HINTERNET handle = nullptr;
};

WinHttpProxyChooser::WinHttpProxyChooser() : m_session(std::make_unique<Session>())
{
}

WinHttpProxyChooser::~WinHttpProxyChooser()
{
    if (m_session->handle)
        WinHttpCloseHandle(m_session->handle);
}

ProxyChoice WinHttpProxyChooser::ask(const QString& url)
{
    ProxyChoice choice;
    const InternetOptionsProxy options = readInternetOptions();
    if (!options.autoDetect && options.pacAddress.isEmpty() && options.proxy.isEmpty())
        return choice; // nothing set: direct
    choice.source = {ProxySource::Settings::InternetOptions, options.pacAddress, options.autoDetect};

    if (options.autoDetect || !options.pacAddress.isEmpty()) {
        const std::lock_guard lock(m_session->mutex);
        if (!m_session->handle)
            m_session->handle = WinHttpOpen(L"Torvane", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                            WINHTTP_NO_PROXY_BYPASS, 0);
        WINHTTP_AUTOPROXY_OPTIONS autoProxy{};
        const std::wstring pacAddress = options.pacAddress.toStdWString();
        if (!options.pacAddress.isEmpty()) {
            autoProxy.dwFlags |= WINHTTP_AUTOPROXY_CONFIG_URL;
            autoProxy.lpszAutoConfigUrl = pacAddress.c_str();
        }
        if (options.autoDetect) {
            autoProxy.dwFlags |= WINHTTP_AUTOPROXY_AUTO_DETECT;
            autoProxy.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
        }
        autoProxy.fAutoLogonIfChallenged = TRUE;
        WINHTTP_PROXY_INFO info{};
        const std::wstring address = url.toStdWString();
        if (m_session->handle && WinHttpGetProxyForUrl(m_session->handle, address.c_str(), &autoProxy, &info)) {
            const QString proxies = takeText(info.lpszProxy);
            takeText(info.lpszProxyBypass);
            if (info.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY)
                choice.route = ProxyRoute(proxies);
            return choice;
        }
        qCWarning(log::fetch).noquote() << "the PAC script"
                                        << (options.pacAddress.isEmpty() ? QStringLiteral("(found automatically)")
                                                                         : log::MaskCredentials(options.pacAddress))
                                        << "gave no answer (error" << GetLastError()
                                        << "): the proxy set by hand serves, if there is one";
    }

    const QUrl parsed(url);
    if (options.proxy.isEmpty() || internet_options::Bypassed(parsed.host(), options.bypass))
        return choice;
    const QString proxy = internet_options::ProxyForScheme(options.proxy, parsed.scheme());
    if (!proxy.isEmpty())
        choice.route = ProxyRoute(proxy);
    return choice;
}

} // namespace torvane::platform
