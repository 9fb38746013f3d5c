/*
 * Simulates time for tests: timers, event pump and fetch share one clock's elapsed milliseconds.
 * Timers join the clock's list on construction and leave it on destruction, so the clock must
 * outlive them. Advancing jumps from one due time to the next, while a pump runs queued actions
 * and then delivers ticks already due.
 */
#include "tests/support/VirtualClock.h"

#include <algorithm>
#include <stdexcept>

namespace torvane::testing {

FakeTimer::FakeTimer(VirtualClock& clock) : m_clock(clock)
{
    m_clock.m_timers.push_back(this);
}

FakeTimer::~FakeTimer()
{
    std::erase(m_clock.m_timers, this);
}

void FakeTimer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    rearm();
}

void FakeTimer::setInterval(int ms)
{
    m_interval = std::max(ms, 0);
    rearm();
}

void FakeTimer::rearm()
{
    if (m_enabled && m_interval > 0)
        m_due = m_clock.m_elapsed + m_interval;
    else
        m_due.reset();
}

void FakeTimer::deliver()
{
    // The next period starts when this tick is delivered; the handler may
    // change it by setting the interval.
    m_due = m_clock.m_elapsed + m_interval;
    m_inHandler = true;
    ++m_ticks;
    fireTick();
    m_inHandler = false;
}

VirtualClock::VirtualClock(QDateTime start) : m_start(std::move(start))
{
}

FakeTimer* VirtualClock::nextDue(std::int64_t until) const
{
    FakeTimer* next = nullptr;
    for (FakeTimer* t : m_timers) {
        // A timer whose handler is running is skipped, so advancing from inside the handler cannot
        // re-enter it.
        if (t->m_inHandler || !t->m_due || *t->m_due > until)
            continue;
        if (!next || *t->m_due < *next->m_due)
            next = t;
    }
    return next;
}

void VirtualClock::advance(std::int64_t ms)
{
    const std::int64_t target = m_elapsed + ms;
    while (FakeTimer* t = nextDue(target)) {
        // If a 300 ms timer's first handler consumes 2000, elapsed is 2300 but due is 600; max
        // keeps time from running back, and the late tick sets due to 2600.
        m_elapsed = std::max(m_elapsed, *t->m_due);
        t->deliver();
    }
    m_elapsed = std::max(m_elapsed, target);
}

void VirtualClock::deliverDueOnce()
{
    std::vector<FakeTimer*> due;
    for (FakeTimer* t : m_timers)
        if (!t->m_inHandler && t->m_due && *t->m_due <= m_elapsed)
            due.push_back(t);
    std::sort(due.begin(), due.end(), [](FakeTimer* a, FakeTimer* b) { return *a->m_due < *b->m_due; });
    // Checked again, since an earlier handler may have disabled or re-armed this timer.
    for (FakeTimer* t : due)
        if (t->m_due && *t->m_due <= m_elapsed && !t->m_inHandler)
            t->deliver();
}

void FakeEventPump::processPendingEvents()
{
    ++m_pumps;
    // Taken out first, so actions queued while these run wait for the next pump.
    auto actions = std::move(m_queued);
    m_queued.clear();
    for (auto& action : actions)
        action();
    m_clock.deliverDueOnce();
}

QString FakeFetch::openUrl(const QString& url)
{
    m_urls << url;
    m_calls << QStringLiteral("open ") + url;
    Reply r;
    // Queued replies come before the responder.
    if (!m_replies.empty()) {
        r = std::move(m_replies.front());
        m_replies.pop_front();
    } else if (m_responder) {
        r = m_responder(url);
    }
    m_clock.consume(r.durationMs);
    return r.body;
}

void FakeFetch::cancel()
{
    ++m_cancels;
    m_calls << QStringLiteral("cancel");
    if (m_cancelThrows)
        throw std::runtime_error("cancel failed");
}

} // namespace torvane::testing
