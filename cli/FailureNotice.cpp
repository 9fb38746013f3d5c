#include "cli/FailureNotice.h"

#include "cli/WorkOnceOptions.h"

namespace torvane::cli {

std::optional<FailureNotice> FailureNoticeFor(int exitCode, const QString& reason, bool errorsOnTerminal)
{
    if (exitCode == 0 || errorsOnTerminal)
        return std::nullopt;
    // A locked account's run did its work: the notice says what is wrong instead.
    const QString summary = exitCode == static_cast<int>(ExitCode::AccountLocked)
        ? QStringLiteral("Torvane 每日工作：帐号已锁定")
        : QStringLiteral("Torvane 每日工作没有完成");
    return FailureNotice{summary, reason + QStringLiteral("\n\n详细记录：") + DailyRunJournal};
}

} // namespace torvane::cli
