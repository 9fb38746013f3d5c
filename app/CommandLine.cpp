#include "app/CommandLine.h"

#include "service/Catalogue.h"

#include "cli/SystemTexts.h"
#include "platform/Console.h"

namespace torvane::app {
namespace {

const QString HelpText = QStringLiteral(
    "用法：torvane [r]\n"
    "      torvane --work-once [选项]\n"
    "\n"
    "Torvane：搜索排名服务的桌面客户端。不带参数时打开登录窗口。\n"
    "\n"
    "  r          已有一个 Torvane 在运行时，仍然启动这一个\n"
    "  --help     显示这段说明并退出\n"
    "  --version  显示版本并退出\n"
    "  --work-once  不开窗口：登录、完成一次工作后退出（每天运行一次即可）；\n"
    "             它的选项和退出码见 torvane --work-once --help\n"
    "\n");

} // namespace

std::optional<ImmediateAnswer> ImmediateAnswerFor(const QStringList& arguments)
{
    if (arguments.size() != 2)
        return std::nullopt;
    if (arguments[1] == u"--help")
        return ImmediateAnswer{(HelpText + cli::StoragePlacesHelp).toUtf8(), 0};
    if (arguments[1] == u"--version")
        return ImmediateAnswer{QStringLiteral("Torvane %1 (客户端版本 %2)\n")
                                   .arg(QStringLiteral(TORVANE_VERSION), service::VersionTag)
                                   .toUtf8(),
                               0};
    return std::nullopt;
}

std::optional<int> AnswerImmediateOptions(int argc, const char* const* argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const std::optional<ImmediateAnswer> answer = ImmediateAnswerFor(arguments);
    if (!answer)
        return std::nullopt;
    // A program with windows started without a console (Windows) answers in
    // a message box instead.
    const QString text = QString::fromUtf8(answer->text);
    if (platform::HasStandardOutput())
        platform::WriteStandardOutput(text);
    else
        platform::ShowTextInBox(text.trimmed());
    return answer->exitCode;
}

} // namespace torvane::app
