/*
 * Turns a proxy route into an engine switch, merges it into existing flags, and tracks addresses
 * that carry a password. In SignInGuard, allow records what clearHistoryAfter later acts on, so
 * navigations must pass through allow first.
 */
#include "platform/webengine/PageWay.h"

#include "platform/ProxyChoice.h"

#include <QRegularExpression>
#include <QUrl>

namespace torvane::platform {

QString EngineProxySwitch(const QStringList& route)
{
    QStringList proxies;
    for (const QString& entry : route) {
        if (entry.isEmpty()) {
            proxies.append(QStringLiteral("direct://"));
            continue;
        }
        QString proxy = ProxyWithoutCredentials(entry);
        if (proxy.startsWith(QLatin1String("socks5h://")))
            proxy.replace(0, 7, QStringLiteral("socks5"));
        else if (proxy.startsWith(QLatin1String("socks4a://")))
            proxy.replace(0, 7, QStringLiteral("socks4"));
        proxies.append(proxy);
    }
    // An empty route counts as direct; a direct entry beside proxies stays in the list.
    if (proxies.isEmpty() || proxies == QStringList{QStringLiteral("direct://")})
        return QStringLiteral("--no-proxy-server");
    return QStringLiteral("--proxy-server=") + proxies.join(u',');
}

QByteArray WithProxySwitch(const QByteArray& flags, const QString& proxySwitch)
{
    QList<QByteArray> kept;
    for (const QByteArray& flag : flags.split(' ')) {
        // Repeated spaces split into empty pieces, dropped here.
        if (flag.isEmpty() || flag == "--no-proxy-server" || flag.startsWith("--proxy-server=")
            || flag.startsWith("--proxy-pac-url="))
            continue;
        kept.append(flag);
    }
    kept.append(proxySwitch.toUtf8());
    return kept.join(' ');
}

bool CarriesPassword(const QString& url)
{
    static const QRegularExpression Key(QStringLiteral("[?&](SeoPass|p|Upass|pass|password|passwd|pwd)="),
                                        QRegularExpression::CaseInsensitiveOption);
    const qsizetype query = url.indexOf(u'?');
    // Matching starts at the question mark, and a key must directly follow ? or &: "?a=1&pwd=x"
    // matches, "?mypwd=x" does not.
    return query >= 0 && Key.match(url, query).hasMatch();
}

bool SignInGuard::allow(const QString& url, bool redirect)
{
    // An address without an origin is refused too.
    if (redirect && m_secretOrigin && (OriginOf(url).isEmpty() || OriginOf(url) != *m_secretOrigin))
        return false;
    if (CarriesPassword(url)) {
        // Redirects keep the first address's origin, so a whole chain is measured against it.
        if (!redirect)
            m_secretOrigin = OriginOf(url);
        m_secretInHistory = true;
    } else if (!redirect) {
        m_secretOrigin.reset();
    }
    return true;
}

bool SignInGuard::clearHistoryAfter(const QString& url)
{
    // The flag stays set until a page without a password finishes.
    if (!m_secretInHistory || CarriesPassword(url))
        return false;
    m_secretInHistory = false;
    return true;
}

} // namespace torvane::platform
