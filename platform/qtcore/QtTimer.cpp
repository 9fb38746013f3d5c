#include "platform/qtcore/QtTimer.h"

#include "platform/qtcore/FetchWait.h"

namespace torvane::platform {

QtTimer::QtTimer()
{
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { timeout(); });
}

void QtTimer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    apply();
}

void QtTimer::setInterval(int ms)
{
    m_interval = ms < 0 ? 0 : ms;
    apply();
}

void QtTimer::timeout()
{
    // A tick that comes more than half a period late (the thread was busy)
    // starts the countdown afresh, so the next tick is a whole period after
    // it and no second late tick follows at once: Windows' timers keep their
    // first schedule where Qt's own restart from the late tick.
    const bool lateTick = m_sinceCountdown.elapsed() > m_interval + m_interval / 2;
    m_sinceCountdown.start();
    if (lateTick && !FetchWait::active())
        m_timer.start(m_interval);
    if (m_heldTick == m_period)
        return; // one held tick at most
    m_heldTick = m_period;
    const bool late = FetchWait::active();
    FetchWait::runWhenFree(&m_timer, [this, period = m_period, late] {
        if (period != m_period)
            return; // stopped or re-armed since: the late tick is gone
        m_heldTick.reset();
        // As after any busy spell, the next tick comes a whole period after
        // the late one.
        if (late) {
            m_timer.start(m_interval);
            m_sinceCountdown.start();
        }
        fireTick();
    });
}

void QtTimer::apply()
{
    ++m_period;
    m_sinceCountdown.start();
    if (m_enabled && m_interval > 0)
        m_timer.start(m_interval); // (re)starts the countdown
    else
        m_timer.stop();
}

} // namespace torvane::platform
