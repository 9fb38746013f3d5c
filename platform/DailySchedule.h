#pragma once

#include <QString>
#include <QTime>

#include <optional>

namespace torvane::platform {

// The daily run (`torvane.exe --work-once`) as a task of the user's own in
// the system's scheduler: Windows' Task Scheduler. Linux has its systemd
// user timer instead (packaging/systemd), so there both only say so.

// What a scheduling call did, and what to tell the user about it.
struct ScheduleOutcome {
    enum class Result {
        Done,
        Refused, // the scheduler could not be reached or refused: text says why
        NoScheduler, // not this system's way: text says what is
        UnsafeFolder, // others may change the program's folder: text says who, and where to put it
    };
    Result result = Result::Refused;
    QString text;
};

// Makes (or replaces) the task that runs the program beside this one every
// day at the local time at, and, when a day was missed (the computer was
// off), as soon as it can. It runs only while the user is logged on, as the
// remembered password is theirs. Refused (UnsafeFolder) when the access list
// of the program's folder or of the program lets anybody but the user, the
// system and the administrators change it.
ScheduleOutcome ScheduleDailyRun(QTime at);

// Removes that task; done when there was none.
ScheduleOutcome UnscheduleDailyRun();

} // namespace torvane::platform
