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

// Whether text holds, at i, what ends the value of a key whose "=" was
// percent-encoded depth times: "&", "#" or a line end, and after an encoded
// "=" the "&" encoded as often ("%26" after "%3D", "%2526" after "%253D").
bool endsValue(const QString& text, qsizetype i, int depth)
{
    const QChar c = text.at(i);
    if (c == u'&' || c == u'#' || c == u'\r' || c == u'\n')
        return true;
    if (depth == 0 || c != u'%')
        return false;
    const QString encodedAmpersand = QStringLiteral("%") + QStringLiteral("25").repeated(depth - 1)
        + QStringLiteral("26");
    return QStringView(text).sliced(i).startsWith(encodedAmpersand);
}

// Whether the value at start is the mask already: "***" and then nothing a
// password could go on with. The sink masks what a caller has masked before
// it, and the text after an address must stay.
bool maskedAlready(const QString& text, qsizetype start)
{
    if (!QStringView(text).sliced(start).startsWith(QLatin1String("***")))
        return false;
    if (start + 3 == text.size())
        return true;
    const QChar next = text.at(start + 3);
    return !next.isLetterOrNumber() && !QStringView(u"%*+-._~").contains(next);
}

} // namespace

QString MaskCredentials(const QString& text)
{
    // A key at the start, after a separator of queries, INI lines or words, or
    // after a "?" or "&" percent-encoded (a query inside another's parameter),
    // then "=" plain or encoded as often. The registration's e-mail and QQ
    // number (m, qq) only as keys of a query. Never destroyed: the toolkit
    // still logs while the process's static objects go at its end.
    static const auto* const Key = new QRegularExpression(
        QStringLiteral(R"((?:(?:^|[?&;\s"']|%(?:25)*(?:26|3F))(?:SeoPass|p|Upass|pass|password|passwd|pwd))"
                       R"(|(?:[?&]|%(?:25)*(?:26|3F))(?:m|qq)))"
                       R"((=|%((?:25)*)3D))"),
        QRegularExpression::CaseInsensitiveOption);
    static const auto* const UserInfo = new QRegularExpression(
        QStringLiteral(R"(([a-z][a-z0-9+.-]*://[^/\s:@]*:)[^/@\r\n]*@)"), QRegularExpression::CaseInsensitiveOption);

    const QString valid = validUtf16(text);
    QString masked;
    masked.reserve(valid.size());
    // Whether the text at i is within a quotation opened on its line, as
    // QDebug quotes a string: the quotes and backslashes in it escaped.
    bool quoted = false;
    const auto escapes = [&](qsizetype at) {
        return quoted && valid.at(at) == u'\\' && at + 1 < valid.size() && valid.at(at + 1) != u'\r'
            && valid.at(at + 1) != u'\n';
    };
    qsizetype i = 0;
    for (QRegularExpressionMatch key = Key->match(valid); key.hasMatch(); key = Key->match(valid, i)) {
        for (; i < key.capturedEnd(); ++i) {
            const QChar c = valid.at(i);
            if (escapes(i))
                masked.append(valid.at(i++));
            else if (c == u'\r' || c == u'\n')
                quoted = false;
            else if (c == u'"')
                quoted = !quoted;
            masked.append(valid.at(i));
        }
        // The value, up to what ends it, or within a quotation up to its
        // closing quote. Outside one, neither a blank nor a quote ends it: a
        // password shown decoded may hold either.
        const int depth = key.captured(1) == QLatin1String("=") ? 0 : int(key.capturedLength(2)) / 2 + 1;
        if (maskedAlready(valid, i)) {
            i += 3;
        } else {
            while (i < valid.size() && !endsValue(valid, i, depth) && !(quoted && valid.at(i) == u'"'))
                i += escapes(i) ? 2 : 1;
        }
        masked.append(QLatin1String("***"));
    }
    masked.append(QStringView(valid).sliced(i));
    masked.replace(*UserInfo, QStringLiteral("\\1***@"));
    return masked;
}

bool IsControlCharacter(char16_t c)
{
    const bool bidi = c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e)
        || (c >= 0x2066 && c <= 0x2069);
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029 || bidi;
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
