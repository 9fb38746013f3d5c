/*
 * Drives fireTick() from a QTimer that runs only while enabled with an interval above zero.
 */
#include "platform/qt/QtTimer.h"

namespace torvane::platform {

QtTimer::QtTimer()
{
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { fireTick(); });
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
    // Zero or less stops the ticks but leaves m_enabled set; an unchanged interval still restarts
    // the countdown.
    m_interval = ms < 0 ? 0 : ms;
    apply();
}

void QtTimer::apply()
{
    if (m_enabled && m_interval > 0)
        m_timer.start(m_interval); // (re)starts the countdown
    else
        m_timer.stop();
}

} // namespace torvane::platform
