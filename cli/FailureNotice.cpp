#include "cli/FailureNotice.h"

namespace torvane::cli {

std::optional<FailureNotice> FailureNoticeFor(int exitCode, const QString& reason, bool errorsOnTerminal)
{
    if (exitCode == 0 || errorsOnTerminal)
        return std::nullopt;
    return FailureNotice{QStringLiteral("Torvane 每日工作没有完成"),
                         reason + QStringLiteral("\n\n详细记录：") + DailyRunJournal};
}

} // namespace torvane::cli
