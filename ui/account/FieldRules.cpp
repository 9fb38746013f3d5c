#include "ui/account/FieldRules.h"

#include <locale>
#include <regex>
#include <string>

namespace torvane::ui::account {

namespace {

// The text for the matcher, one char per UTF-16 unit. The patterns name ASCII
// characters only, so every other character becomes one byte that nothing in
// them matches but ".", as the character itself would; the line separators
// stay line ends for ".".
std::string MatcherText(const QString& text)
{
    std::string out;
    out.reserve(std::size_t(text.size()));
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            out += char(c.unicode());
        else if (c == QChar(0x2028) || c == QChar(0x2029))
            out += '\n';
        else
            out += '\x80';
    }
    return out;
}

bool ContainsMatch(const QString& text, const char* pattern)
{
    // The classic locale keeps "\w" and case folding to ASCII whatever the
    // process locale is. The polynomial (breadth-first) matcher needs no stack
    // in proportion to the text, so a box of any length is checked safely.
    std::regex matcher;
    matcher.imbue(std::locale::classic());
    matcher.assign(pattern, std::regex::ECMAScript | std::regex::icase | std::regex_constants::__polynomial);
    return std::regex_search(MatcherText(text), matcher);
}

} // namespace

bool IsAccountToken(const QString& text)
{
    return ContainsMatch(text, R"(^\w{6,12}$)");
}

bool IsRootDomain(const QString& text)
{
    return ContainsMatch(
        text,
        R"(^[a-z0-9_-]{2,}\.(com|cn|net|org|cc|tv|biz|info|mobi|gov|la|ac|bj|sh|tj|cq|he|sx|nm|ln|jl|hl|js|zj|ah|fj|jx|sd|ha|hb|hn|gd|gx|hi|sc|gz|yn|xz|sn|gs|qh|nx|xj|tw|hk|so|co|mo)?(.cn)?$)");
}

bool IsEmail(const QString& text)
{
    return ContainsMatch(text, R"(^\w+([-+.]\w+)*@\w+([-.]\w+)*\.\w+([-.]\w+)*$)");
}

bool IsDigits(const QString& text)
{
    return ContainsMatch(text, R"(^(0|[1-9][0-9]*)$)");
}

} // namespace torvane::ui::account
