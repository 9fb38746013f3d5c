#include "platform/Log.h"

#include <QRegularExpression>

#include <algorithm>

namespace torvane::platform::log {

Q_LOGGING_CATEGORY(fetch, "torvane.fetch", QtWarningMsg)
Q_LOGGING_CATEGORY(browser, "torvane.browser", QtWarningMsg)
Q_LOGGING_CATEGORY(keyring, "torvane.keyring", QtWarningMsg)
Q_LOGGING_CATEGORY(cycle, "torvane.cycle", QtWarningMsg)
Q_LOGGING_CATEGORY(settings, "torvane.settings", QtWarningMsg)
Q_LOGGING_CATEGORY(panel, "torvane.panel", QtWarningMsg)
Q_LOGGING_CATEGORY(page, "torvane.page", QtInfoMsg)

namespace {

// text with each half of a surrogate pair that stands alone replaced by
// U+FFFD: the regular expressions match nothing at all in text that is not
// valid UTF-16, which would let a password through unmasked.
QString validUtf16(const QString& text)
{
    QString valid = text;
    for (qsizetype i = 0; i < valid.size(); ++i) {
        const QChar c = valid.at(i);
        if (c.isHighSurrogate() && i + 1 < valid.size() && valid.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            valid[i] = QChar::ReplacementCharacter;
    }
    return valid;
}

} // namespace

QString MaskCredentials(const QString& text)
{
    // A key at the start, or after a separator of queries, INI lines or words;
    // its value runs to the next "&", "#" or line end. Never destroyed: the
    // toolkit still logs while the process's static objects go at its end.
    static const auto* const Key = new QRegularExpression(
        QStringLiteral(R"((^|[?&;\s"'])(SeoPass|p|Upass|pass|password|passwd|pwd)=[^&#\r\n]*)"),
        QRegularExpression::CaseInsensitiveOption);
    static const auto* const UserInfo = new QRegularExpression(
        QStringLiteral(R"(([a-z][a-z0-9+.-]*://[^/\s:@]*:)[^/@\r\n]*@)"), QRegularExpression::CaseInsensitiveOption);
    QString masked = validUtf16(text);
    masked.replace(*Key, QStringLiteral("\\1\\2=***"));
    masked.replace(*UserInfo, QStringLiteral("\\1***@"));
    return masked;
}

bool IsControlCharacter(char16_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
}

QString LogLineText(const QString& message)
{
    const QString masked = MaskCredentials(message);
    QString line;
    line.reserve(std::min(masked.size(), MaxLogMessageChars) + 40);
    qsizetype i = 0;
    for (; i < masked.size() && line.size() < MaxLogMessageChars; ++i) {
        const char16_t c = masked.at(i).unicode();
        if (!IsControlCharacter(c)) {
            line.append(QChar(c));
            continue;
        }
        switch (c) {
        case u'\n':
            line.append(QLatin1String("\\n"));
            break;
        case u'\r':
            line.append(QLatin1String("\\r"));
            break;
        case u'\t':
            line.append(QLatin1String("\\t"));
            break;
        default:
            line.append(c < 0x100 ? QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'))
                                  : QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0')));
        }
    }
    // Never half of a character written as two code units.
    if (i < masked.size() && !line.isEmpty() && line.back().isHighSurrogate()) {
        line.chop(1);
        --i;
    }
    if (i < masked.size())
        line.append(QStringLiteral(" [cut: %1 more characters]").arg(masked.size() - i));
    return line;
}

} // namespace torvane::platform::log
