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

    // Said to the user in a message box: what is wrong in Chinese, then the
    // setting and its value as they are.
    auto refuse = [error](const QString& name, const QString& value, const QString& rule) {
        if (error)
            *error = QStringLiteral("服务设置有误，无法连接服务：%1\n（%2=\"%3\"）").arg(rule, name, value);
        return std::nullopt;
    };
    const QString rootRule = QStringLiteral("%1 必须是以 http:// 或 https:// 开头、以“/”结尾的完整地址。");
    if (!IsUsableRoot(e.serviceRoot))
        return refuse(QStringLiteral("TORVANE_SERVICE_ROOT"), e.serviceRoot,
                      rootRule.arg(QStringLiteral("服务地址 TORVANE_SERVICE_ROOT")));
    if (!IsUsableRoot(e.searchRoot))
        return refuse(QStringLiteral("TORVANE_SEARCH_ROOT"), e.searchRoot,
                      rootRule.arg(QStringLiteral("搜索地址 TORVANE_SEARCH_ROOT")));
    if (!isWebAddress(e.siteUrl))
        return refuse(QStringLiteral("TORVANE_SITE_URL"), e.siteUrl,
                      QStringLiteral("官方网站地址 TORVANE_SITE_URL 必须是以 http:// 或 https:// 开头的完整地址。"));
    return e;
}

} // namespace torvane::service
