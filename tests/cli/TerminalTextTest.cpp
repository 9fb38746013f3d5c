// What of the service's or a page's text may reach a terminal.
#include "cli/TerminalText.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using torvane::cli::TerminalText;

TEST(TerminalText, EveryControlCharacterBecomesTheReplacementCharacter)
{
    const struct {
        const char* name;
        QString text;
        QString shown;
    } cases[] = {
        {"plain text, Chinese and Latin", QStringLiteral("成功！ done 1.0"), QStringLiteral("成功！ done 1.0")},
        {"a title and a cleared screen", QStringLiteral("1.0\x1b]0;x\a\x1b[2J"),
         QStringLiteral("1.0\uFFFD]0;x\uFFFD\uFFFD[2J")},
        {"line ends, a tab, DEL and C1", QStringLiteral("a\r\nb\tc\x7f") + QChar(0x85) + QChar(0x9b),
         QStringLiteral("a\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFD\uFFFD")},
        {"line and paragraph separators", QStringLiteral("a\u2028b\u2029c"), QStringLiteral("a\uFFFDb\uFFFDc")},
        // "user admin" with an override would read "nimda resu".
        {"a right-to-left override and its end", QStringLiteral("user \u202Enimda\u202C ok"),
         QStringLiteral("user \uFFFDnimda\uFFFD ok")},
        {"embeddings and the left-to-right override", QStringLiteral("\u202Aa\u202Bb\u202Dc"),
         QStringLiteral("\uFFFDa\uFFFDb\uFFFDc")},
        {"isolates", QStringLiteral("\u2066a\u2067b\u2068c\u2069"), QStringLiteral("\uFFFDa\uFFFDb\uFFFDc\uFFFD")},
        {"marks", QStringLiteral("a\u200Eb\u200Fc\u061Cd"), QStringLiteral("a\uFFFDb\uFFFDc\uFFFDd")},
        {"right-to-left letters and joiners are text",
         QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 a\u200Db\u200Bc"),
         QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 a\u200Db\u200Bc")},
        {"nothing", QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TerminalText(c.text), c.shown) << c.name;
}

} // namespace
