#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The way the panel's pages take to the service, and the password that the
// panel's sign-in address carries on it.
namespace torvane::platform {

// The engine's proxy, as its command line takes it, for the route the
// program's own requests take (ProxyChoice): "--no-proxy-server" for a
// direct route, else "--proxy-server=" and the proxies in order, a direct
// connection written "direct://", without their user information (the
// engine asks for a sign-in when a proxy wants one). Proxy schemes the engine
// does not know are written as the nearest it does (socks5h as socks5).
QString EngineProxySwitch(const QStringList& route);

// QTWEBENGINE_CHROMIUM_FLAGS with proxySwitch in place of any proxy switch
// it already held.
QByteArray WithProxySwitch(const QByteArray& flags, const QString& proxySwitch);

// True for an address whose query carries a password (the panel's sign-in
// address, for one): a key the log masks (log::MaskCredentials).
bool CarriesPassword(const QString& url);

// Keeps a password that an address carries to that address's own scheme,
// host and port, and out of the page's history.
class SignInGuard {
public:
    // The page is about to go to url (a redirect when the server sent it
    // there). False when it must not: a redirect away from an address that
    // carried a password, to another scheme, host or port.
    bool allow(const QString& url, bool redirect);

    // The page at url has finished loading: true when its history must be
    // cleared now, so that Back never goes to an address that carried a
    // password (one is in the history, and url is not one).
    bool clearHistoryAfter(const QString& url);

private:
    // The origin of the address with a password the page is on its way to.
    std::optional<QString> m_secretOrigin;
    bool m_secretInHistory = false;
};

} // namespace torvane::platform
