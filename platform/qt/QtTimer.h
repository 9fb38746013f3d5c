#pragma once

#include "platform/Timer.h"

#include <QTimer>

namespace torvane::platform {

// Timer on a QTimer. QTimer never stores up ticks: after a busy spell it
// delivers one late tick, as the windows expect.
class QtTimer final : public Timer {
public:
    QtTimer();

    void setEnabled(bool enabled) override;
    bool isEnabled() const override { return m_enabled; }
    void setInterval(int ms) override;
    int interval() const override { return m_interval; }

private:
    void apply();

    QTimer m_timer;
    bool m_enabled = false;
    int m_interval = 0;
};

} // namespace torvane::platform
