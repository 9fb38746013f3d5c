#include "platform/proxy/InternetOptions.h"

#include <QRegularExpression>

namespace torvane::platform::internet_options {
namespace {

QStringList entries(const QString& list)
{
    static const QRegularExpression Separators(QStringLiteral("[;\\s]+"));
    return list.split(Separators, Qt::SkipEmptyParts);
}

} // namespace

QString ProxyForScheme(const QString& proxyList, const QString& scheme)
{
    QString anyScheme;
    for (const QString& entry : entries(proxyList)) {
        const qsizetype equals = entry.indexOf(u'=');
        if (equals < 0) {
            if (anyScheme.isEmpty())
                anyScheme = entry;
        } else if (entry.left(equals).compare(scheme, Qt::CaseInsensitive) == 0) {
            return entry.mid(equals + 1);
        }
    }
    return anyScheme;
}

bool Bypassed(const QString& host, const QString& bypassList)
{
    for (const QString& entry : entries(bypassList)) {
        if (entry.compare(QLatin1String("<local>"), Qt::CaseInsensitive) == 0) {
            if (!host.contains(u'.'))
                return true;
            continue;
        }
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(QRegularExpression::escape(entry).replace(
                                             QLatin1String("\\*"), QLatin1String(".*"))),
                                         QRegularExpression::CaseInsensitiveOption);
        if (pattern.match(host).hasMatch())
            return true;
    }
    return false;
}

} // namespace torvane::platform::internet_options
