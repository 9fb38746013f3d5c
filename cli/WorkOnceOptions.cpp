#include "cli/WorkOnceOptions.h"

#include "cli/SystemTexts.h"

#include <cstring>

namespace torvane::cli {

namespace {

constexpr std::chrono::milliseconds LongestLimit = std::chrono::hours(24);

// "--name=value" or "--name value": the value, taken from the next argument
// in the second form. Nothing when the option is not this one.
std::optional<QString> optionValue(const QStringList& arguments, qsizetype& i, const QString& name, bool* missing)
{
    const QString& arg = arguments[i];
    if (arg.startsWith(name + u'='))
        return arg.mid(name.size() + 1);
    if (arg != name)
        return std::nullopt;
    if (i + 1 >= arguments.size()) {
        *missing = true;
        return QString();
    }
    return arguments[++i];
}

} // namespace

bool IsWorkOnceCommand(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], WorkOnceSwitch) == 0)
            return true;
    return false;
}

std::optional<WorkOnceOptions> ParseWorkOnceOptions(const QStringList& arguments, QString* error)
{
    auto refuse = [error](const QString& why) -> std::optional<WorkOnceOptions> {
        if (error)
            *error = why;
        return std::nullopt;
    };

    WorkOnceOptions options;
    bool accountGiven = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        bool missing = false;
        if (arg == QLatin1String(WorkOnceSwitch))
            continue;
        if (arg == u"--help" || arg == u"-h") {
            options.help = true;
        } else if (arg == u"--password-stdin") {
            options.passwordFromStdin = true;
        } else if (arg == u"--verbose" || arg == u"-v") {
            options.verbose = true;
        } else if (auto account = optionValue(arguments, i, QStringLiteral("--account"), &missing)) {
            if (missing || account->isEmpty())
                return refuse(QStringLiteral("--account 需要一个帐号"));
            options.account = *account;
            accountGiven = true;
        } else if (auto limit = optionValue(arguments, i, QStringLiteral("--timeout"), &missing)) {
            if (missing)
                return refuse(QStringLiteral("--timeout 需要一个时长，例如 10m"));
            const auto parsed = ParseDuration(*limit);
            if (!parsed)
                return refuse(
                    QStringLiteral("--timeout “%1”不是 1s 到 24h 之间的时长（例如 90s、10m 或 1h）").arg(*limit));
            options.timeLimit = *parsed;
        } else if (arg == u"--password" || arg.startsWith(u"--password=")) {
            return refuse(QStringLiteral("密码从不从命令行读取；请使用 --password-stdin"));
        } else {
            return refuse(QStringLiteral("未知的参数“%1”").arg(arg));
        }
    }
    if (options.help)
        return options;
    if (accountGiven && !options.passwordFromStdin)
        return refuse(QStringLiteral("--account 需要同时给出 --password-stdin：密码从标准输入读取"));
    if (options.passwordFromStdin && !accountGiven)
        return refuse(QStringLiteral("--password-stdin 需要同时给出 --account 帐号"));
    return options;
}

std::optional<std::chrono::milliseconds> ParseDuration(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    std::chrono::milliseconds unit = std::chrono::seconds(1);
    QString digits = text;
    switch (text.back().unicode()) {
    case u'h':
        unit = std::chrono::hours(1);
        digits.chop(1);
        break;
    case u'm':
        unit = std::chrono::minutes(1);
        digits.chop(1);
        break;
    case u's':
        digits.chop(1);
        break;
    default:
        break;
    }
    // Digits only: no sign, no blanks, no fraction; short enough not to overflow.
    if (digits.isEmpty() || digits.size() > 6)
        return std::nullopt;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const std::chrono::milliseconds limit = digits.toLongLong() * unit;
    if (limit <= std::chrono::milliseconds::zero() || limit > LongestLimit)
        return std::nullopt;
    return limit;
}

QString FormatDuration(std::chrono::milliseconds limit)
{
    using namespace std::chrono;
    if (limit % hours(1) == milliseconds::zero())
        return QStringLiteral("%1h").arg(duration_cast<hours>(limit).count());
    if (limit % minutes(1) == milliseconds::zero())
        return QStringLiteral("%1m").arg(duration_cast<minutes>(limit).count());
    return QStringLiteral("%1s").arg(duration_cast<seconds>(limit).count());
}

QString WorkOnceHelp()
{
    return QStringLiteral(R"(用法：torvane --work-once [--timeout 时长] [--verbose]
      torvane --work-once --account 帐号 --password-stdin [--timeout 时长] [--verbose]

不开任何窗口，登录并完成一次工作，然后退出：版本检查、登录、读取工作数据
（包括等待重试和自动重新开始）、提交搜索和成功报告，与窗口中完全一样。
每条状态变化时带时间打印一行。

帐号是登录窗口记住的帐号（Dud.ini 和%1），除非给出 --account。

选项：
  --account 帐号      用这个帐号登录，而不是记住的帐号
  --password-stdin    从标准输入的第一行读取该帐号的密码（密码从不从命令行
                      或环境变量读取）
  --timeout 时长      在这段时间内没有成功就放弃：整数加 s、m 或 h（只有数字
                      时按秒计），最长 24h；默认 10m。它在两次请求之间检查，
                      所以正在进行的请求可能先等到它自己的超时（最多 60 秒）。
  --verbose, -v       程序的详细记录也写到标准错误（QT_LOGGING_RULES 打开了
                      torvane.* 或 * 的记录时也是如此）；不加时标准错误只有
                      失败的原因
  --help              显示这段说明并退出

程序的详细记录（每个请求、每次失败的技术原因）总是写入日志文件
%2

退出码：
  0  工作成功：已显示成功文字
  2  命令行或服务设置（TORVANE_SERVICE_ROOT、TORVANE_SEARCH_ROOT、
     TORVANE_SITE_URL）不可用
  3  没有记住的帐号或密码（或标准输入没有给出密码）
  4  版本检查没有通过：无法连接服务（连不上、找不到服务器、超时、安全连接
     失败），服务没有给出版本，或这个版本的 Torvane 已经过时
  5  登录未被接受：帐号或密码错误、其他拒绝，或服务没有回答登录请求
  6  在时限内没有成功（打印最后的状态）
  7  另一个 Torvane 正在运行
  8  工作已完成，但服务显示帐号状态为“锁定”
  9  这个帐号还没有关键词（服务回答“您还没有添加关键词...”），没有可做的工作
)")
        .arg(CredentialStoreName, LogFilePlace);
}

} // namespace torvane::cli
