#pragma once

#include <QString>

#include <optional>

namespace torvane::cli {

// A desktop message for a run without windows that did not succeed: the
// daily run's faults otherwise end in the journal, where nobody looks.
struct FailureNotice {
    QString summary;
    QString body;
};

// Where the daily run's lines are.
inline const QString DailyRunJournal = QStringLiteral("journalctl --user -u torvane-daily");

// The message for a run that ended with exitCode for reason: none for a
// success, and none while someone reads standard error at a terminal (they
// have the reason in front of them already).
std::optional<FailureNotice> FailureNoticeFor(int exitCode, const QString& reason, bool errorsOnTerminal);

} // namespace torvane::cli
