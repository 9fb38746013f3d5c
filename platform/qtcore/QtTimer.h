#pragma once

#include "platform/Timer.h"

#include <QElapsedTimer>
#include <QTimer>

#include <optional>

namespace torvane::platform {

// Timer on a QTimer. QTimer never stores up ticks: after a busy spell it
// delivers one late tick, as the windows expect. A tick that falls due while a
// fetch waits (FetchWait) comes once, after the wait, unless the timer has
// been stopped or re-armed by then.
class QtTimer final : public Timer {
public:
    QtTimer();

    void setEnabled(bool enabled) override;
    bool isEnabled() const override { return m_enabled; }
    void setInterval(int ms) override;
    int interval() const override { return m_interval; }

private:
    void apply();
    void timeout();

    QTimer m_timer;
    QElapsedTimer m_sinceCountdown; // since the countdown to the next tick began
    bool m_enabled = false;
    int m_interval = 0;
    unsigned m_period = 0; // counts the (re)starts and stops of m_timer
    // The period whose tick is held until a fetch's wait is over, if any.
    std::optional<unsigned> m_heldTick;
};

} // namespace torvane::platform
