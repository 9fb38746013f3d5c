/*
 * Schedules nothing itself: both requests leave the system unchanged and return NoScheduler with
 * the systemctl commands by which the user turns the timer on or off.
 */
#include "platform/DailySchedule.h"

namespace torvane::platform {

namespace {

const QString UseTheTimer = QStringLiteral(
    "在 Linux 上，每日工作由 systemd 用户定时器运行：systemctl --user enable --now torvane-daily.timer"
    "（停止：systemctl --user disable --now torvane-daily.timer）");

} // namespace

bool HasDailyScheduler()
{
    return false;
}

// The time is left unnamed because it has no effect here.
ScheduleOutcome ScheduleDailyRun(QTime)
{
    return {ScheduleOutcome::Result::NoScheduler, UseTheTimer};
}

ScheduleOutcome UnscheduleDailyRun()
{
    return {ScheduleOutcome::Result::NoScheduler, UseTheTimer};
}

} // namespace torvane::platform
