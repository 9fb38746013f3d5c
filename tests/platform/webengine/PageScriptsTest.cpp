// The scripts the browser runs in its pages, without the engine: what the
// program hands them goes in as data, never as code.
#include "platform/webengine/PageScripts.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using namespace torvane::platform;

TEST(PageScripts, BodyStyleTakesMemberAndValueAsData)
{
    // Both strings travel as one JSON array. In the font row the quotes and the backslash come out
    // escaped, so the text cannot end its string and run as code. An empty QString arrives as ""
    // and not as null, and the real line break of the content row becomes the two characters \n.
    const struct {
        QString member;
        QString value;
        QString arguments; // as the script receives them
    } cases[] = {
        {QStringLiteral("overflowX"), QStringLiteral("hidden"), QStringLiteral(R"(["overflowX","hidden"])")},
        {QStringLiteral("margin"), QStringLiteral("0px"), QStringLiteral(R"(["margin","0px"])")},
        {QStringLiteral("margin"), QString(), QStringLiteral(R"(["margin",""])")},
        {QStringLiteral("font"), QStringLiteral(R"('"; alert(1); "\)"),
         QStringLiteral(R"(["font","'\"; alert(1); \"\\"])")},
        {QStringLiteral("content"), QStringLiteral("a\nb</script>"), QStringLiteral(R"(["content","a\nb</script>"])")},
        {QStringLiteral("fontFamily"), QStringLiteral("宋体"), QStringLiteral(R"(["fontFamily","宋体"])")},
    };
    for (const auto& c : cases) {
        const QString script = BodyStyleScript(c.member, c.value);
        // Checking the end of the script pins the closing of the function and the whole argument
        // of its call, so nothing can follow the array but the last parenthesis.
        EXPECT_TRUE(script.endsWith(QStringLiteral("})(") + c.arguments + u')')) << script.toStdString();
    }
}

TEST(PageScripts, EachScriptIsOneCallOfItsOwnFunction)
{
    for (const QString& script :
         {BodyTextScript(), BodyStyleScript(QStringLiteral("margin"), QStringLiteral("0")), TypedIntoScript()}) {
        EXPECT_TRUE(script.startsWith(QStringLiteral("(function ("))) << script.toStdString();
        EXPECT_TRUE(script.endsWith(u')')) << script.toStdString();
    }
}

} // namespace
