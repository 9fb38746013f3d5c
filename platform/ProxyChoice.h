#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace torvane::platform {

// Where the system's proxy settings came from.
struct ProxySource {
    enum class Settings {
        None, // nothing set anywhere: direct
        Environment, // http_proxy, https_proxy, all_proxy, no_proxy
        Gnome, // GNOME's network settings
        Kde, // KDE's network settings (kioslaverc)
        InternetOptions, // Windows' Internet Options (WinHTTP reads them)
    };
    Settings settings = Settings::None;
    // The address of the PAC script the settings name, if they name one.
    QString pacAddress;
    // The settings ask to find the PAC script on the network (WPAD).
    bool autoDetect = false;

    friend bool operator==(const ProxySource&, const ProxySource&) = default;
};

// How to reach one address: each entry in turn, as a PAC script's
// "PROXY a; PROXY b; DIRECT" does. An entry is a proxy's address
// ("http://[user:password@]host:port", or "socks5://…") or the empty text
// for a direct connection. Never empty: nothing to try is a direct one.
struct ProxyChoice {
    QStringList route{QString()};
    ProxySource source;

    bool direct() const { return route.size() == 1 && route.front().isEmpty(); }
    friend bool operator==(const ProxyChoice&, const ProxyChoice&) = default;
};

// The proxy the system's settings give for an address. One per process,
// shared by every fetch and the panel's browser, so that a request and the
// page it leads to take the same way.
class ProxyChooser {
public:
    virtual ~ProxyChooser() = default;

    // The choice for url. May block while a PAC script is fetched and run:
    // ask it off the window's thread. Safe from any thread.
    virtual ProxyChoice choose(const QString& url) = 0;

    // The choice last made for url's scheme, host and port, without asking
    // anything; nothing when none has been made yet.
    virtual std::optional<ProxyChoice> lastChoiceFor(const QString& url) const = 0;
};

// A proxy entry as libproxy and a PAC script write it, in the form the
// fetch takes: "direct://" and "DIRECT" are the empty text; "PROXY h:p" and
// a bare "h:p" are "http://h:p"; "SOCKS h:p" is "socks4://h:p", "SOCKS5 h:p"
// "socks5://h:p"; an address with a scheme stays as it is. Nothing for an
// entry that names no way the fetch can take (an unknown scheme).
std::optional<QString> ProxyEntry(const QString& entry);

// A list of entries separated by ";" (a PAC script's answer, WinHTTP's list
// of proxies; blanks around them are ignored) as a route: the entries the
// fetch can take, in order, duplicates dropped; a direct route when none is
// left.
QStringList ProxyRoute(const QString& entries);

// proxy without its user information ("http://user:pw@h:p" is "http://h:p"),
// for a line a customer or a log reads.
QString ProxyWithoutCredentials(const QString& proxy);

// The user name and password in a proxy's address, percent-decoded; nothing
// when it carries none.
struct ProxyCredentials {
    QString user;
    QString password;
};
std::optional<ProxyCredentials> CredentialsOf(const QString& proxy);

// The scheme, host and port of url, lower case, the port made explicit
// ("http://a.b:80"); empty for a text that is not an http or https address.
QString OriginOf(const QString& url);

} // namespace torvane::platform
