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

// Whether this system keeps the daily run in a scheduler these calls reach
// (Windows). Where it does not, both calls only say what to use instead
// (NoScheduler), and nothing needs to be checked before them.
bool HasDailyScheduler();

// Makes (or replaces) this copy's task, which runs the program beside this
// one every day at the local time at, and, when a day was missed (the
// computer was off), as soon as it can. It runs only while the user is
// logged on, as the remembered password is theirs. Each copy has a task of
// its own, named after its folder; the installed copy's keeps the name
// earlier releases gave every copy's (DailyTaskName). A task of that plain
// name that runs this very program (an earlier release's, made from this
// copy) is this copy's too: it is replaced. The text names the task and
// the program it runs. Refused (UnsafeFolder) when the access list of the
// program's folder or of the program lets anybody but the user, the system
// and the administrators change it.
ScheduleOutcome ScheduleDailyRun(QTime at);

// Removes this copy's task (and the plain-named one when it runs this
// program), naming each and the program it ran; done, and saying so, when
// there was none.
ScheduleOutcome UnscheduleDailyRun();

} // namespace torvane::platform
