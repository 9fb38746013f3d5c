#include "platform/ProxyChoice.h"

#include <QUrl>

namespace torvane::platform {

std::optional<QString> ProxyEntry(const QString& entry)
{
    const QString text = entry.trimmed();
    if (text.isEmpty() || text.compare(QLatin1String("direct"), Qt::CaseInsensitive) == 0
        || text.compare(QLatin1String("direct://"), Qt::CaseInsensitive) == 0)
        return QString();

    qsizetype blank = 0;
    while (blank < text.size() && !text.at(blank).isSpace())
        ++blank;
    if (blank < text.size()) { // a PAC script's "KEYWORD host:port"
        const QString keyword = text.left(blank).toUpper();
        const QString where = text.mid(blank).trimmed();
        if (where.isEmpty() || where.contains(QLatin1String("://")))
            return std::nullopt;
        if (keyword == QLatin1String("PROXY") || keyword == QLatin1String("HTTP"))
            return QStringLiteral("http://") + where;
        if (keyword == QLatin1String("HTTPS"))
            return QStringLiteral("https://") + where;
        if (keyword == QLatin1String("SOCKS") || keyword == QLatin1String("SOCKS4"))
            return QStringLiteral("socks4://") + where;
        if (keyword == QLatin1String("SOCKS5"))
            return QStringLiteral("socks5h://") + where;
        return std::nullopt;
    }

    static const QStringList Keywords{QStringLiteral("PROXY"), QStringLiteral("HTTP"),   QStringLiteral("HTTPS"),
                                      QStringLiteral("SOCKS"), QStringLiteral("SOCKS4"), QStringLiteral("SOCKS5")};
    if (Keywords.contains(text.toUpper()))
        return std::nullopt; // a PAC keyword without its proxy
    const qsizetype schemeEnd = text.indexOf(QLatin1String("://"));
    if (schemeEnd < 0)
        return QStringLiteral("http://") + text; // "host:port", as Windows writes a proxy
    const QString scheme = text.left(schemeEnd).toLower();
    const QString rest = text.mid(schemeEnd + 3);
    if (rest.isEmpty())
        return std::nullopt;
    // libproxy's "socks://" is SOCKS of either version; version 5 with the
    // proxy resolving the name is what such a proxy speaks today.
    if (scheme == QLatin1String("socks"))
        return QStringLiteral("socks5h://") + rest;
    static const QStringList Known{QStringLiteral("http"),    QStringLiteral("https"),  QStringLiteral("socks4"),
                                   QStringLiteral("socks4a"), QStringLiteral("socks5"), QStringLiteral("socks5h")};
    if (!Known.contains(scheme))
        return std::nullopt;
    return scheme + QStringLiteral("://") + rest;
}

QStringList ProxyRoute(const QString& entries)
{
    QStringList route;
    for (const QString& entry : entries.split(u';', Qt::SkipEmptyParts)) {
        if (entry.trimmed().isEmpty())
            continue;
        const std::optional<QString> proxy = ProxyEntry(entry);
        if (proxy && !route.contains(*proxy))
            route.append(*proxy);
    }
    if (route.isEmpty())
        route.append(QString());
    return route;
}

QString ProxyWithoutCredentials(const QString& proxy)
{
    const qsizetype schemeEnd = proxy.indexOf(QLatin1String("://"));
    const qsizetype at = proxy.lastIndexOf(u'@');
    if (schemeEnd < 0 || at < schemeEnd)
        return proxy;
    return proxy.left(schemeEnd + 3) + proxy.mid(at + 1);
}

std::optional<ProxyCredentials> CredentialsOf(const QString& proxy)
{
    const qsizetype schemeEnd = proxy.indexOf(QLatin1String("://"));
    const qsizetype at = proxy.lastIndexOf(u'@');
    if (schemeEnd < 0 || at < schemeEnd)
        return std::nullopt;
    const QString userInfo = proxy.mid(schemeEnd + 3, at - schemeEnd - 3);
    const qsizetype colon = userInfo.indexOf(u':');
    const auto decoded = [](const QString& part) { return QUrl::fromPercentEncoding(part.toUtf8()); };
    if (colon < 0)
        return ProxyCredentials{decoded(userInfo), QString()};
    return ProxyCredentials{decoded(userInfo.left(colon)), decoded(userInfo.mid(colon + 1))};
}

QString OriginOf(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || parsed.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    const int port = parsed.port(scheme == QLatin1String("https") ? 443 : 80);
    return scheme + QStringLiteral("://") + parsed.host().toLower() + u':' + QString::number(port);
}

} // namespace torvane::platform
