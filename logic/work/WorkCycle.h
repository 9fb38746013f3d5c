#pragma once

#include "logic/work/WorkPage.h"
#include "platform/EventPump.h"
#include "platform/HttpFetch.h"
#include "platform/Timer.h"
#include "service/Catalogue.h"
#include "service/Session.h"

#include <QString>

#include <cstdint>

namespace torvane::logic::work {

// The texts the work cycle shows, beside the replies' shared ones (service::ReplyText).
namespace WorkText {
inline const QString Preparing = QStringLiteral("准备中，6秒后开始工作！");
inline const QString Paused = QStringLiteral("已暂停！");
inline const QString Reading = QStringLiteral("正在读取数据...");
inline const QString NoKeywords = QStringLiteral("您还没有添加关键词...");
inline const QString InvalidAccount = QStringLiteral("错误！非法帐号。");
inline const QString Malformed = QStringLiteral("服务器错误2,重试...");
inline const QString Submitting = QStringLiteral("正在提交数据...");
// "成功！", one space, four ideographic spaces, then the advice.
inline const QString Success = QStringLiteral(
    "成功！ \u3000\u3000\u3000\u3000（一天提交一次就可以了）效果不满意可申请全额退款！");
inline const QString Normal = QStringLiteral("正常");
inline const QString Locked = QStringLiteral("锁定");
} // namespace WorkText

inline constexpr Rgb NormalColour{0, 192, 0};
inline constexpr Rgb LockedColour{255, 0, 0};

// The timed work run of the work page: the clicks on `StartBtn` and `StopBtn`
// and the ticks of `WorkTimer`, `ProTimer` and `TijiaoTimer`. A run keeps no
// state variable: where it stands is the timers' settings.
//
// The cycle takes over the three timers' tick handlers and puts them in their
// design state: `WorkTimer` disabled, `ProTimer` enabled, `TijiaoTimer`
// disabled, all at interval 0.
class WorkCycle {
public:
    WorkCycle(WorkPage& page, platform::Timer& workTimer, platform::Timer& proTimer, platform::Timer& tijiaoTimer,
              platform::HttpFetch& workInets, platform::HttpFetch& workInet, platform::EventPump& events,
              const service::Catalogue& catalogue, const service::Session& session);
    WorkCycle(const WorkCycle&) = delete;
    WorkCycle& operator=(const WorkCycle&) = delete;

    void start(); // click on `StartBtn`
    void stop(); // click on `StopBtn`
    void workTick(); // tick of `WorkTimer`: the work poll and its reply
    void progressTick(); // tick of `ProTimer`: the sweep, the status line, the watchdog
    void completionTick(); // tick of `TijiaoTimer`: the success report

    // The status line that the progress tick copies into `PBar`.
    const QString& statusText() const { return m_StatusText; }
    // Consecutive progress ticks that found `WorkTimer` at interval 0; never above 600.
    std::int16_t idleTicks() const { return m_IdleTicks; }

private:
    void showAccountState(const QString& reply);

    WorkPage& m_page;
    platform::Timer& m_WorkTimer;
    platform::Timer& m_ProTimer;
    platform::Timer& m_TijiaoTimer;
    platform::HttpFetch& m_WorkInets;
    platform::HttpFetch& m_WorkInet;
    platform::EventPump& m_events;
    const service::Catalogue& m_catalogue;
    const service::Session& m_session;

    QString m_StatusText;
    std::int16_t m_IdleTicks = 0;
};

} // namespace torvane::logic::work
