#pragma once

#include "platform/Clock.h"
#include "platform/EventPump.h"
#include "platform/HttpFetch.h"
#include "platform/Timer.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace torvane::testing {

class VirtualClock;

// A timer driven by a VirtualClock, with the platform's timer rules.
class FakeTimer final : public platform::Timer {
public:
    explicit FakeTimer(VirtualClock& clock);
    ~FakeTimer() override;
    FakeTimer(const FakeTimer&) = delete;
    FakeTimer& operator=(const FakeTimer&) = delete;

    void setEnabled(bool enabled) override;
    bool isEnabled() const override { return m_enabled; }
    void setInterval(int ms) override;
    int interval() const override { return m_interval; }

    // When the next tick is due (virtual ms), if one is.
    std::optional<std::int64_t> due() const { return m_due; }
    int ticks() const { return m_ticks; }

private:
    friend class VirtualClock;
    void rearm();
    void deliver();

    VirtualClock& m_clock;
    bool m_enabled = false;
    int m_interval = 0;
    std::optional<std::int64_t> m_due;
    bool m_inHandler = false;
    int m_ticks = 0;
};

// Virtual time for the windows' logic. Advancing it delivers timer ticks in
// due order. Time consumed inside a handler (a fetch) delivers nothing; once
// the handler is done, each timer that fell due delivers at most one late
// tick, as real window timers do.
class VirtualClock final : public platform::Clock {
public:
    // now() starts at 2026-12-16 10:00:00 local time unless given another start.
    explicit VirtualClock(QDateTime start = QDateTime(QDate(2026, 12, 16), QTime(10, 0)));

    QDateTime now() const override { return m_start.addMSecs(m_elapsed); }
    std::int64_t elapsedMs() const { return m_elapsed; }

    // A new timer on this clock (disabled, interval 0).
    std::unique_ptr<FakeTimer> makeTimer() { return std::make_unique<FakeTimer>(*this); }

    // Moves time forward by ms, delivering every tick that falls due on the way.
    void advance(std::int64_t ms);
    // Delivers the ticks due now (late ones included), without moving time.
    void settle() { advance(0); }
    // Time passes without any tick being delivered (the thread is busy).
    void consume(std::int64_t ms) { m_elapsed += ms; }

    // Delivers every due tick of timers that are not in their own handler,
    // each at most once: what "let pending events run once" does to timers.
    void deliverDueOnce();

private:
    friend class FakeTimer;
    FakeTimer* nextDue(std::int64_t until) const;

    QDateTime m_start;
    std::int64_t m_elapsed = 0;
    std::vector<FakeTimer*> m_timers;
};

// "Let pending events run once" on a VirtualClock: runs the actions a test
// queued (a click arriving while a handler waits), then the due ticks.
class FakeEventPump final : public platform::EventPump {
public:
    explicit FakeEventPump(VirtualClock& clock) : m_clock(clock) {}

    void processPendingEvents() override;

    // An action to run at the next processPendingEvents() (once).
    void queue(std::function<void()> action) { m_queued.push_back(std::move(action)); }
    int pumps() const { return m_pumps; }

private:
    VirtualClock& m_clock;
    std::deque<std::function<void()>> m_queued;
    int m_pumps = 0;
};

// A fetch that answers from a script and consumes virtual time.
class FakeFetch final : public platform::HttpFetch {
public:
    struct Reply {
        QString body;
        std::int64_t durationMs = 0;
    };

    explicit FakeFetch(VirtualClock& clock) : m_clock(clock) {}

    QString openUrl(const QString& url) override;
    void cancel() override;

    // The next openUrl answers body after durationMs of virtual time.
    void reply(QString body, std::int64_t durationMs = 0) { m_replies.push_back({std::move(body), durationMs}); }
    // Answers every openUrl for which no scripted reply is queued (default: "" at once).
    void setResponder(std::function<Reply(const QString& url)> responder) { m_responder = std::move(responder); }
    // cancel() throws, as a control that reports an error would.
    void setCancelThrows(bool throws) { m_cancelThrows = throws; }
    // What lastReport() says of every fetch (default: nothing).
    void setReport(platform::FetchReport report) { m_report = std::move(report); }
    platform::FetchReport lastReport() const override { return m_report; }

    const QStringList& urls() const { return m_urls; }
    // "open <url>" and "cancel", in the order they happened.
    const QStringList& calls() const { return m_calls; }
    int cancels() const { return m_cancels; }

private:
    VirtualClock& m_clock;
    std::deque<Reply> m_replies;
    std::function<Reply(const QString&)> m_responder;
    bool m_cancelThrows = false;
    platform::FetchReport m_report;
    QStringList m_urls;
    QStringList m_calls;
    int m_cancels = 0;
};

} // namespace torvane::testing
