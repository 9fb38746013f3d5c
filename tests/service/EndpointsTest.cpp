/*
 * Checks how the service, search and site addresses are chosen: a built-in value applies unless an
 * environment variable overrides it, and an unusable override makes the whole load fail with a
 * message. The variables belong to the process and are shared by all tests in the executable, so
 * the fixture saves and clears them before a test and puts them back afterwards. The last test
 * checks the rule for root addresses directly, without going through the environment.
 */
#include "service/Endpoints.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace {

using namespace torvane::service;

// The position in this array also indexes m_saved, so the two must keep the same length.
constexpr std::array<const char*, 3> Variables = {"TORVANE_SERVICE_ROOT", "TORVANE_SEARCH_ROOT", "TORVANE_SITE_URL"};

// Each test starts with none of the three variables set and leaves the
// environment as it found it.
class EndpointsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (std::size_t i = 0; i < Variables.size(); ++i) {
            // qgetenv returns an empty array both for an unset and for an empty variable, so being
            // set is tested separately. The saving must come before qunsetenv, which destroys the
            // value.
            if (qEnvironmentVariableIsSet(Variables[i]))
                m_saved[i] = qgetenv(Variables[i]);
            qunsetenv(Variables[i]);
        }
    }
    void TearDown() override
    {
        for (std::size_t i = 0; i < Variables.size(); ++i) {
            if (m_saved[i])
                qputenv(Variables[i], *m_saved[i]);
            else
                qunsetenv(Variables[i]);
        }
    }

private:
    // Holds no value where the variable was not set, which tells TearDown to unset it instead of
    // restoring an empty one.
    std::array<std::optional<QByteArray>, 3> m_saved;
};

TEST_F(EndpointsTest, BuiltInValuesWhenNothingIsSet)
{
    QString error;
    const auto e = LoadEndpoints(&error);
    // The assertion has to stop the test here, because the lines below dereference the optional.
    ASSERT_TRUE(e) << error.toStdString();
    EXPECT_EQ(e->serviceRoot, QStringLiteral(BUILT_IN_SERVICE_ROOT));
    EXPECT_EQ(e->searchRoot, QStringLiteral(BUILT_IN_SEARCH_ROOT));
    EXPECT_EQ(e->siteUrl, QStringLiteral(BUILT_IN_SITE_URL));
}

// The site address ends in a page name and is accepted, so the trailing slash is demanded of the
// two roots but not of the site.
TEST_F(EndpointsTest, EnvironmentOverridesEachValue)
{
    qputenv("TORVANE_SERVICE_ROOT", "http://127.0.0.1:9001/svc/");
    qputenv("TORVANE_SEARCH_ROOT", "https://search.test/");
    qputenv("TORVANE_SITE_URL", "http://site.test/index.html");
    QString error;
    const auto e = LoadEndpoints(&error);
    ASSERT_TRUE(e) << error.toStdString();
    EXPECT_EQ(e->serviceRoot, QStringLiteral("http://127.0.0.1:9001/svc/"));
    EXPECT_EQ(e->searchRoot, QStringLiteral("https://search.test/"));
    EXPECT_EQ(e->siteUrl, QStringLiteral("http://site.test/index.html"));
}

TEST_F(EndpointsTest, AnEmptyVariableKeepsTheBuiltInValue)
{
    qputenv("TORVANE_SERVICE_ROOT", "");
    // A caller that does not want the message may pass a null pointer, as this successful load
    // does.
    const auto e = LoadEndpoints(nullptr);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->serviceRoot, QStringLiteral(BUILT_IN_SERVICE_ROOT));
}

TEST_F(EndpointsTest, UnusableValueIsRefusedNamingItsVariable)
{
    const struct {
        const char* variable;
        const char* value;
    } cases[] = {
        {"TORVANE_SERVICE_ROOT", "http://127.0.0.1:9001"},
        {"TORVANE_SERVICE_ROOT", "http://127.0.0.1:9001/svc"},
        {"TORVANE_SERVICE_ROOT", "ftp://127.0.0.1/"},
        {"TORVANE_SERVICE_ROOT", "user_bd/"},
        {"TORVANE_SERVICE_ROOT", "/svc/"},
        {"TORVANE_SERVICE_ROOT", "http:///"},
        {"TORVANE_SEARCH_ROOT", "http://search.test"},
        {"TORVANE_SEARCH_ROOT", "search.test/"},
        {"TORVANE_SITE_URL", "www.site.test"},
        {"TORVANE_SITE_URL", "mailto:someone@site.test"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
        qputenv(c.variable, c.value);
        QString error;
        EXPECT_FALSE(LoadEndpoints(&error));
        EXPECT_TRUE(error.contains(QLatin1String(c.variable))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.value))) << error.toStdString();
        // Said to the user in Chinese, the setting's name and value after it.
        EXPECT_TRUE(error.startsWith(QStringLiteral("服务设置有误"))) << error.toStdString();
        // Without this, a bad service root would still be set when the search root rows run, and
        // the message could name the wrong variable.
        qunsetenv(c.variable);
    }
}

// A root is usable when it is an http or https URL ending in a slash, as paths are appended to it.
// The scheme may be in capitals, and the empty string is refused.
TEST_F(EndpointsTest, UsableRoots)
{
    const struct {
        const char* url;
        bool usable;
    } cases[] = {
        {"http://127.0.0.1:8470/", true},
        {"https://service.test/a/b/", true},
        {"HTTP://service.test/", true},
        {"http://service.test", false},
        {"http://service.test/Ver.txt", false},
        {"file:///tmp/", false},
        {"service.test/", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(IsUsableRoot(QString::fromLatin1(c.url)), c.usable);
    }
}

} // namespace
