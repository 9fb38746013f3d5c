#include "cli/WorkOnceOptions.h"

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
        } else if (auto account = optionValue(arguments, i, QStringLiteral("--account"), &missing)) {
            if (missing || account->isEmpty())
                return refuse(QStringLiteral("--account needs an account name"));
            options.account = *account;
            accountGiven = true;
        } else if (auto limit = optionValue(arguments, i, QStringLiteral("--timeout"), &missing)) {
            if (missing)
                return refuse(QStringLiteral("--timeout needs a duration such as 10m"));
            const auto parsed = ParseDuration(*limit);
            if (!parsed)
                return refuse(QStringLiteral("--timeout '%1' is not a duration from 1s to 24h (such as 90s, 10m or 1h)")
                                  .arg(*limit));
            options.timeLimit = *parsed;
        } else if (arg == u"--password" || arg.startsWith(u"--password=")) {
            return refuse(QStringLiteral("a password is never taken from the command line; use --password-stdin"));
        } else {
            return refuse(QStringLiteral("unknown argument '%1'").arg(arg));
        }
    }
    if (options.help)
        return options;
    if (accountGiven && !options.passwordFromStdin)
        return refuse(QStringLiteral("--account needs --password-stdin: the password is read from standard input"));
    if (options.passwordFromStdin && !accountGiven)
        return refuse(QStringLiteral("--password-stdin needs --account NAME"));
    return options;
}

std::optional<std::chrono::milliseconds> ParseDuration(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    std::chrono::milliseconds unit = std::chrono::seconds(1);
    QString digits = text;
    switch (text.back().unicode()) {
    case u'h': unit = std::chrono::hours(1); digits.chop(1); break;
    case u'm': unit = std::chrono::minutes(1); digits.chop(1); break;
    case u's': digits.chop(1); break;
    default: break;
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
    return QStringLiteral(R"(Usage: torvane --work-once [--timeout DURATION]
       torvane --work-once --account NAME --password-stdin [--timeout DURATION]

Signs in and performs one work run without any window, then exits: the
version check, the login, the work poll (with its back-offs and restarts),
the search ping and the success report, exactly as the windows do them.
Each status line is printed with a time stamp as it changes.

The account is the one the login window remembers (Dud.ini and the
credential store), unless --account is given.

Options:
  --account NAME      sign in as NAME instead of the remembered account
  --password-stdin    read NAME's password from the first line of standard
                      input (a password is never taken from the command line
                      or the environment)
  --timeout DURATION  give up when the run has not succeeded within DURATION:
                      a whole number with s, m or h (a bare number counts
                      seconds), at most 24h; default 10m. It is checked
                      between requests, so a request under way may first run
                      to its own time-out (60 s at most).
  --help              show this text and exit

Exit status:
  0  the run succeeded: the success text was shown
  2  the command line or the service settings (TORVANE_SERVICE_ROOT,
     TORVANE_SEARCH_ROOT, TORVANE_SITE_URL) are not usable
  3  no remembered account or password (or none on standard input)
  4  the version check failed, or this version of Torvane is outdated
  5  the login was not accepted: wrong account or password, another
     refusal, or no usable answer from the service
  6  the run did not succeed within the time limit (the last status is shown)
  7  another copy of Torvane is running
)");
}

} // namespace torvane::cli
