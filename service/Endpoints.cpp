#include "service/Endpoints.h"

#include <QUrl>

namespace torvane::service {
namespace {

bool isWebAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

QString setting(const char* name, const char* builtIn)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? QString::fromUtf8(builtIn) : value;
}

} // namespace

bool IsUsableRoot(const QString& url)
{
    return isWebAddress(url) && url.endsWith(u'/');
}

std::optional<Endpoints> LoadEndpoints(QString* error)
{
    Endpoints e{setting("TORVANE_SERVICE_ROOT", TORVANE_DEFAULT_SERVICE_ROOT),
                setting("TORVANE_SEARCH_ROOT", TORVANE_DEFAULT_SEARCH_ROOT),
                setting("TORVANE_SITE_URL", TORVANE_DEFAULT_SITE_URL)};

    auto refuse = [error](const QString& name, const QString& value, const QString& why) {
        if (error)
            *error = QStringLiteral("%1 is \"%2\": %3").arg(name, value, why);
        return std::nullopt;
    };
    const QString rootRule = QStringLiteral("it must be an absolute http:// or https:// address ending in \"/\".");
    if (!IsUsableRoot(e.serviceRoot))
        return refuse(QStringLiteral("TORVANE_SERVICE_ROOT"), e.serviceRoot, rootRule);
    if (!IsUsableRoot(e.searchRoot))
        return refuse(QStringLiteral("TORVANE_SEARCH_ROOT"), e.searchRoot, rootRule);
    if (!isWebAddress(e.siteUrl))
        return refuse(QStringLiteral("TORVANE_SITE_URL"), e.siteUrl,
                      QStringLiteral("it must be an absolute http:// or https:// address."));
    return e;
}

} // namespace torvane::service
