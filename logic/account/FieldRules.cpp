#include "logic/account/FieldRules.h"

#include <array>

// The rules are the ECMAScript patterns below, matched case-insensitively; each
// is checked here by a plain scan of the text, one pass over its UTF-16 units,
// with the same answer for every text, so a box of any length is safe and no
// regular-expression engine (whose syntax and limits differ between standard
// libraries) is involved.
namespace torvane::logic::account {

namespace {

// "\w": an ASCII letter, a digit or "_", and nothing else (case-insensitive
// matching maps no other character onto these).
bool isWord(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// ".": any unit but a line terminator.
bool isAnyButLineEnd(QChar c)
{
    const char16_t u = c.unicode();
    return u != u'\n' && u != u'\r' && u != 0x2028 && u != 0x2029;
}

// text is \w+([sep]\w+)*: runs of word characters, each two separated by one
// character of separators. sawDot tells whether one of the separators was ".".
bool isWordRuns(QStringView text, QStringView separators, bool* sawDot = nullptr)
{
    if (text.isEmpty() || !isWord(text.front()) || !isWord(text.back()))
        return false;
    bool previousWasWord = true;
    for (const QChar c : text) {
        if (isWord(c)) {
            previousWasWord = true;
            continue;
        }
        if (!previousWasWord || !separators.contains(c))
            return false;
        if (sawDot && c == u'.')
            *sawDot = true;
        previousWasWord = false;
    }
    return true;
}

constexpr std::array<const char16_t*, 49> RootDomainEndings = {
    u"com", u"cn", u"net", u"org", u"cc", u"tv", u"biz", u"info", u"mobi", u"gov", u"la", u"ac", u"bj",
    u"sh",  u"tj", u"cq",  u"he",  u"sx", u"nm", u"ln",  u"jl",   u"hl",   u"js",  u"zj", u"ah", u"fj",
    u"jx",  u"sd", u"ha",  u"hb",  u"hn", u"gd", u"gx",  u"hi",   u"sc",   u"gz",  u"yn", u"xz", u"sn",
    u"gs",  u"qh", u"nx",  u"xj",  u"tw", u"hk", u"so",  u"co",   u"mo",   u"cn"};

// (com|cn|...|mo)? : empty, or one of the endings in any case.
bool isOptionalEnding(QStringView text)
{
    if (text.isEmpty())
        return true;
    for (const char16_t* ending : RootDomainEndings)
        if (text.compare(QStringView(ending), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// ^\w{6,12}$
bool IsAccountToken(const QString& text)
{
    if (text.size() < 6 || text.size() > 12)
        return false;
    for (const QChar c : text)
        if (!isWord(c))
            return false;
    return true;
}

// ^[a-z0-9_-]{2,}\.(com|cn|...|mo)?(.cn)?$
bool IsRootDomain(const QString& text)
{
    // The name part holds no ".", so it runs up to the first "." exactly.
    qsizetype i = 0;
    while (i < text.size() && (isWord(text[i]) || text[i] == u'-'))
        ++i;
    if (i < 2 || i == text.size() || text[i] != u'.')
        return false;
    const QStringView rest = QStringView(text).mid(i + 1);
    // Either all of the rest is the optional ending, or it ends in any
    // character but a line end followed by "cn", after the optional ending.
    if (isOptionalEnding(rest))
        return true;
    return rest.size() >= 3 && rest.right(2).compare(u"cn", Qt::CaseInsensitive) == 0
        && isAnyButLineEnd(rest[rest.size() - 3]) && isOptionalEnding(rest.first(rest.size() - 3));
}

// ^\w+([-+.]\w+)*@\w+([-.]\w+)*\.\w+([-.]\w+)*$
bool IsEmail(const QString& text)
{
    // "@" is in neither part, so the text splits at its only "@".
    const qsizetype at = text.indexOf(u'@');
    if (at < 0)
        return false;
    // The domain: word runs separated by "-" or ".", one of them a "." (the
    // one the pattern's "\." takes).
    bool sawDot = false;
    return isWordRuns(QStringView(text).first(at), u"-+.") && isWordRuns(QStringView(text).mid(at + 1), u"-.", &sawDot)
        && sawDot;
}

// ^(0|[1-9][0-9]*)$
bool IsDigits(const QString& text)
{
    if (text.isEmpty() || (text.front() == u'0' && text.size() > 1))
        return false;
    for (const QChar c : text)
        if (!isDigit(c))
            return false;
    return true;
}

} // namespace torvane::logic::account
