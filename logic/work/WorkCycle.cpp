#include "logic/work/WorkCycle.h"

#include "logic/work/Guarded.h"

#include "platform/Log.h"
#include "service/Replies.h"
#include "service/ReplyTexts.h"

namespace torvane::logic::work {

namespace {

constexpr int FirstPollDelayMs = 6000;
constexpr int BackOffMs = 5000;
constexpr int ProgressTickMs = 100;
constexpr int CompletionDelayMs = 6000;
constexpr int ProgressMaximum = 100;
// Progress ticks in a row with no work poll due before the watchdog restarts the run.
constexpr std::int16_t WatchdogTicks = 600;

} // namespace

WorkCycle::WorkCycle(WorkPage& page, platform::Timer& workTimer, platform::Timer& proTimer,
                     platform::Timer& tijiaoTimer, platform::HttpFetch& workInets, platform::HttpFetch& workInet,
                     platform::EventPump& events, const service::Catalogue& catalogue, const service::Session& session)
    : m_page(page), m_WorkTimer(workTimer), m_ProTimer(proTimer), m_TijiaoTimer(tijiaoTimer), m_WorkInets(workInets),
      m_WorkInet(workInet), m_events(events), m_catalogue(catalogue), m_session(session)
{
    m_WorkTimer.setInterval(0);
    m_WorkTimer.setEnabled(false);
    m_ProTimer.setInterval(0);
    m_ProTimer.setEnabled(true);
    m_TijiaoTimer.setInterval(0);
    m_TijiaoTimer.setEnabled(false);

    m_WorkTimer.setOnTick([this] { workTick(); });
    m_ProTimer.setOnTick([this] { progressTick(); });
    m_TijiaoTimer.setOnTick([this] { completionTick(); });
}

void WorkCycle::start()
{
    qCDebug(platform::log::cycle) << "work run started";
    m_WorkTimer.setEnabled(true);
    m_WorkTimer.setInterval(FirstPollDelayMs);
    m_ProTimer.setInterval(ProgressTickMs);
    m_page.setStartBtnEnabled(false);
    m_page.setStopBtnEnabled(true);
    m_StatusText = WorkText::Preparing;
    m_page.setProgressEnabled(true);
}

void WorkCycle::stop()
{
    qCDebug(platform::log::cycle) << "work run paused";
    // An armed TijiaoTimer is left alone: its completion still comes.
    m_WorkTimer.setEnabled(false);
    m_ProTimer.setInterval(0);
    m_page.setStartBtnEnabled(true);
    m_page.setStopBtnEnabled(false);
    m_page.setProgressValue(0);
    m_page.setPBarText(WorkText::Paused);
    m_page.setProgressEnabled(false);
}

void WorkCycle::progressTick()
{
    m_page.setProgressMaximum(ProgressMaximum);
    if (m_page.isProgressEnabled()) {
        m_page.setPBarText(m_StatusText);
        const int value = m_page.progressValue();
        m_page.setProgressValue(value >= ProgressMaximum ? 0 : value + 1);
    }

    // Watchdog: a run whose work tick ended without setting a new interval
    // (a stall) is restarted after 600 such ticks. Reaching 600 sets the
    // interval, so the next tick resets the count.
    if (m_WorkTimer.interval() == 0)
        ++m_IdleTicks;
    else
        m_IdleTicks = 0;
    if (m_IdleTicks == WatchdogTicks) {
        qCDebug(platform::log::cycle) << "watchdog: no work poll due for" << WatchdogTicks << "ticks, restarting";
        m_WorkTimer.setInterval(FirstPollDelayMs);
    }
}

void WorkCycle::workTick()
{
    // From here on no further work tick comes until an interval is set again.
    m_WorkTimer.setInterval(0);
    m_StatusText = WorkText::Reading;

    QString reply;
    Guarded([&] { reply = m_WorkInets.openUrl(m_catalogue.workPoll(m_session.SessionAccount)); });
    // A click on StopBtn or a due progress tick may run here.
    Guarded([&] { m_events.processPendingEvents(); });
    if (!reply.isEmpty())
        Guarded([&] { m_WorkInets.cancel(); });

    const service::WorkPollReply kind = service::ClassifyWorkPollReply(reply);
    static const char* const KindNames[] = {"network failure or no reply",
                                            "illegal",
                                            "server error",
                                            "no keywords",
                                            "invalid account",
                                            "work order",
                                            "malformed"};
    qCDebug(platform::log::cycle).nospace()
        << "work poll: " << KindNames[int(kind)] << " (reply of " << reply.size() << " characters)";
    switch (kind) {
    case service::WorkPollReply::NetworkFailure:
        m_StatusText = service::ReplyText::NetworkFailure;
        return;
    case service::WorkPollReply::Illegal:
        m_StatusText = service::ReplyText::Illegal;
        m_WorkTimer.setInterval(BackOffMs);
        return;
    case service::WorkPollReply::ServerError:
        m_StatusText = service::ReplyText::ServerError;
        return;
    case service::WorkPollReply::NoKeywords:
        m_StatusText = WorkText::NoKeywords;
        m_WorkTimer.setInterval(BackOffMs);
        return;
    case service::WorkPollReply::InvalidAccount:
        m_StatusText = WorkText::InvalidAccount;
        m_WorkTimer.setInterval(BackOffMs);
        return;
    case service::WorkPollReply::Malformed:
        m_StatusText = WorkText::Malformed;
        return;
    case service::WorkPollReply::WorkOrder:
        break;
    }

    showAccountState(reply);
    m_StatusText = WorkText::Submitting;
    // The search ping's reply is not read, and the fetch is not cancelled.
    Guarded([&] { m_WorkInet.openUrl(m_catalogue.searchPing()); });
    qCDebug(platform::log::cycle) << "search sent; completion in" << CompletionDelayMs << "ms";
    m_TijiaoTimer.setEnabled(true);
    m_TijiaoTimer.setInterval(CompletionDelayMs);
}

void WorkCycle::showAccountState(const QString& reply)
{
    // States other than 0 and 1, and fields that are no number, leave the label as it is.
    const std::optional<std::int16_t> state = service::ReadAccountState(service::WorkOrderStateField(reply));
    if (state == 0) {
        m_page.setZhuangtaiCaption(WorkText::Normal);
        m_page.setZhuangtaiColour(NormalColour);
    } else if (state == 1) {
        m_page.setZhuangtaiCaption(WorkText::Locked);
        m_page.setZhuangtaiColour(LockedColour);
    }
}

void WorkCycle::completionTick()
{
    qCDebug(platform::log::cycle) << "work run complete:" << WorkText::Success;
    m_page.setPBarText(WorkText::Success);
    m_TijiaoTimer.setInterval(0);
    m_WorkTimer.setEnabled(false);
    m_ProTimer.setInterval(0);
    m_page.setStartBtnEnabled(true);
    m_page.setStopBtnEnabled(false);
    m_page.setProgressValue(0);
    m_page.setProgressEnabled(false);
}

} // namespace torvane::logic::work
