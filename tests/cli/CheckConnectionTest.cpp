// What `torvane --check-connection` says, and its exit code, for each way
// the version request can end.
#include "cli/CheckConnection.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using namespace torvane;
using platform::ProxySource;

const QString Root = QStringLiteral("http://service.test/");
const QString VersionUrl = QStringLiteral("http://service.test/Ver.txt");

TEST(CheckConnectionTest, SaysTheWayTheSourceAndTheOutcome)
{
    const platform::ProxyChoice choice{
        {QStringLiteral("http://office:s3cret@10.0.0.1:3128"), QStringLiteral("http://10.0.0.2:3128"), QString()},
        {ProxySource::Settings::Gnome, QStringLiteral("http://wpad.corp/proxy.pac"), false}};
    const cli::ConnectionReport report = cli::ReportConnection(Root, VersionUrl, choice, QStringLiteral("1.0.1.120704"),
                                                               {200, {}, {}, choice.route.front()});
    EXPECT_EQ(report.exitCode, cli::ConnectionAnswered);
    EXPECT_EQ(report.text,
              QStringLiteral("服务地址：http://service.test/\n"
                             "代理：http://office:***@10.0.0.1:3128\n"
                             "      连不上时改用：http://10.0.0.2:3128\n"
                             "      连不上时改用：直接连接（不经过代理）\n"
                             "代理设置来自：GNOME 的网络代理设置：PAC 脚本 http://wpad.corp/proxy.pac\n"
                             "请求版本文件：http://service.test/Ver.txt\n"
                             "实际经过：http://office:***@10.0.0.1:3128\n"
                             "结果：服务已回答（HTTP 200）：“1.0.1.120704”\n"));
    EXPECT_FALSE(report.text.contains(QStringLiteral("s3cret")));
}

TEST(CheckConnectionTest, EachOutcomeHasItsCode)
{
    const platform::ProxyChoice direct;
    const struct {
        const char* name;
        QString reply;
        platform::FetchReport fetch;
        int exitCode;
        QString says;
    } cases[] = {
        {"answered",
         QStringLiteral("1.0.1.120704"),
         {200, {}, {}, {}},
         cli::ConnectionAnswered,
         QStringLiteral("结果：服务已回答（HTTP 200）：“1.0.1.120704”")},
        {"no connection",
         {},
         {0, platform::FetchFailure::NoConnection, QStringLiteral("curl error 7: Couldn't connect to server"), {}},
         cli::ConnectionNoAnswer,
         QStringLiteral("结果：没有收到回答：curl error 7: Couldn't connect to server")},
        {"not found",
         QStringLiteral("not here"),
         {404, {}, {}, {}},
         cli::ConnectionRefusedByPeer,
         QStringLiteral("结果：收到错误回答（HTTP 404）：“not here”")},
        {"proxy sign-in",
         QStringLiteral("auth"),
         {407, {}, {}, QStringLiteral("http://p:1")},
         cli::ConnectionRefusedByPeer,
         QStringLiteral("结果：代理要求登录，程序无法通过（HTTP 407）：“auth”")},
        {"terminal codes in the reply",
         QStringLiteral("1.0\x1b]0;x\a"),
         {200, {}, {}, {}},
         cli::ConnectionAnswered,
         QStringLiteral("“1.0\uFFFD]0;x\uFFFD”")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const cli::ConnectionReport report = cli::ReportConnection(Root, VersionUrl, direct, c.reply, c.fetch);
        EXPECT_EQ(report.exitCode, c.exitCode);
        EXPECT_TRUE(report.text.contains(c.says)) << report.text.toStdString();
        EXPECT_TRUE(report.text.contains(QStringLiteral("代理：直接连接（不经过代理）\n")));
        EXPECT_TRUE(report.text.contains(QStringLiteral("代理设置来自：没有任何代理设置\n")));
    }
}

TEST(CheckConnectionTest, NamesWhereTheSettingsCameFrom)
{
    const struct {
        ProxySource source;
        const char* text;
    } cases[] = {
        {{ProxySource::Settings::Environment, {}, false}, "环境变量（http_proxy、https_proxy、no_proxy）"},
        {{ProxySource::Settings::Kde, {}, false}, "KDE 的网络代理设置"},
        {{ProxySource::Settings::Kde, {}, true}, "KDE 的网络代理设置：自动检测（WPAD）"},
        {{ProxySource::Settings::InternetOptions, QStringLiteral("http://pac/x.pac"), false},
         "Windows 的 Internet 选项：PAC 脚本 http://pac/x.pac"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cli::ProxySourceText(c.source), QString::fromUtf8(c.text));
    }
}

} // namespace
