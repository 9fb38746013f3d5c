#include "platform/Log.h"

#include <QRegularExpression>

namespace torvane::platform::log {

Q_LOGGING_CATEGORY(fetch, "torvane.fetch", QtWarningMsg)
Q_LOGGING_CATEGORY(browser, "torvane.browser", QtWarningMsg)
Q_LOGGING_CATEGORY(keyring, "torvane.keyring", QtWarningMsg)
Q_LOGGING_CATEGORY(cycle, "torvane.cycle", QtWarningMsg)
Q_LOGGING_CATEGORY(settings, "torvane.settings", QtWarningMsg)

QString MaskCredentials(const QString& text)
{
    // A key at the start, or after a separator of queries, INI lines or words;
    // its value runs to the next "&", "#", quote or white space.
    static const QRegularExpression Key(
        QStringLiteral(R"((^|[?&;\s"'])(SeoPass|p|Upass|pass|password|passwd|pwd)=[^&#\s"']*)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression UserInfo(QStringLiteral(R"(([a-z][a-z0-9+.-]*://[^/\s:@]*:)[^/\s@]*@)"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString masked = text;
    masked.replace(Key, QStringLiteral("\\1\\2=***"));
    masked.replace(UserInfo, QStringLiteral("\\1***@"));
    return masked;
}

} // namespace torvane::platform::log
