#include "cli/CheckConnection.h"

#include "cli/TerminalText.h"
#include "platform/ApplicationTitle.h"
#include "platform/Console.h"
#include "platform/Log.h"
#include "platform/SystemServices.h"
#include "platform/qtcore/LogSink.h"
#include "platform/qtcore/SystemClock.h"
#include "service/Catalogue.h"
#include "service/Endpoints.h"
#include "service/FetchTimeouts.h"

#include <QCoreApplication>

#include <cstring>

namespace torvane::cli {
namespace {

// A proxy as a customer may show it: its password masked.
QString shown(const QString& proxy)
{
    return proxy.isEmpty() ? QStringLiteral("直接连接（不经过代理）") : platform::log::MaskCredentials(proxy);
}

} // namespace

QString ProxySourceText(const platform::ProxySource& source)
{
    using Settings = platform::ProxySource::Settings;
    QString where;
    switch (source.settings) {
    case Settings::None:
        return QStringLiteral("没有任何代理设置");
    case Settings::Environment:
        return QStringLiteral("环境变量（http_proxy、https_proxy、no_proxy）");
    case Settings::Gnome:
        where = QStringLiteral("GNOME 的网络代理设置");
        break;
    case Settings::Kde:
        where = QStringLiteral("KDE 的网络代理设置");
        break;
    case Settings::InternetOptions:
        where = QStringLiteral("Windows 的 Internet 选项");
        break;
    }
    if (!source.pacAddress.isEmpty())
        where += QStringLiteral("：PAC 脚本 ") + platform::log::MaskCredentials(source.pacAddress);
    if (source.autoDetect)
        where += QStringLiteral("：自动检测（WPAD）");
    return where;
}

ConnectionReport ReportConnection(const QString& serviceRoot, const QString& versionUrl,
                                  const platform::ProxyChoice& choice, const QString& reply,
                                  const platform::FetchReport& fetch)
{
    QString text = QStringLiteral("服务地址：%1\n").arg(platform::log::MaskCredentials(serviceRoot));
    text += QStringLiteral("代理：%1\n").arg(shown(choice.route.front()));
    for (qsizetype i = 1; i < choice.route.size(); ++i)
        text += QStringLiteral("      连不上时改用：%1\n").arg(shown(choice.route.at(i)));
    text += QStringLiteral("代理设置来自：%1\n").arg(ProxySourceText(choice.source));
    text += QStringLiteral("请求版本文件：%1\n").arg(platform::log::MaskCredentials(versionUrl));
    text += QStringLiteral("实际经过：%1\n").arg(shown(fetch.proxy));

    ConnectionReport report;
    const QString status = fetch.httpStatus ? QStringLiteral("（HTTP %1）").arg(fetch.httpStatus) : QString();
    if (!fetch.failure.isEmpty() || (reply.isEmpty() && fetch.httpStatus == 0)) {
        text += QStringLiteral("结果：没有收到回答%1：%2\n")
                    .arg(status, TerminalText(fetch.failure.isEmpty() ? QStringLiteral("未知原因") : fetch.failure));
        report.exitCode = ConnectionNoAnswer;
    } else if (fetch.httpStatus >= 200 && fetch.httpStatus < 300) {
        text += QStringLiteral("结果：服务已回答%1：“%2”\n").arg(status, TerminalText(reply.left(100)));
        report.exitCode = ConnectionAnswered;
    } else {
        const QString who = fetch.httpStatus == 407 ? QStringLiteral("代理要求登录，程序无法通过")
                                                    : QStringLiteral("收到错误回答");
        text += QStringLiteral("结果：%1%2：“%3”\n").arg(who, status, TerminalText(reply.left(100)));
        report.exitCode = ConnectionRefusedByPeer;
    }
    report.text = text;
    return report;
}

bool IsCheckConnectionCommand(int argc, char** argv)
{
    return argc == 2 && std::strcmp(argv[1], "--check-connection") == 0;
}

int RunCheckConnection(int argc, char** argv)
{
    // A report whose reader has gone (a closed pipe) ends quietly.
    platform::PrepareStandardStreams();
    // The fetch's own lines go to standard error, beside the report.
    platform::log::InstallLogSink();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(platform::ApplicationTitle);

    QString error;
    const auto endpoints = service::LoadEndpoints(&error);
    if (!endpoints) {
        platform::WriteStandardError(QStringLiteral("torvane: ") + error + u'\n');
        return ConnectionUsage;
    }
    const platform::SystemClock clock;
    const QString versionUrl =
        service::Catalogue(endpoints->serviceRoot, endpoints->searchRoot, clock).versionRequest();
    const auto fetch = platform::MakeSystemFetch(service::UserInetTimeout);
    const QString reply = fetch->openUrl(versionUrl);
    const platform::ProxyChoice choice =
        platform::SystemProxyChooser()->lastChoiceFor(versionUrl).value_or(platform::ProxyChoice{});
    const ConnectionReport report = ReportConnection(endpoints->serviceRoot, versionUrl, choice, reply,
                                                     fetch->lastReport());
    platform::WriteStandardOutput(report.text);
    return report.exitCode;
}

} // namespace torvane::cli
