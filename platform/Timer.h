#pragma once

#include <functional>
#include <utility>

namespace torvane::platform {

// A window timer as the windows use it: an enabled flag and an interval in ms.
// - It ticks only while enabled with an interval above 0.
// - setInterval(0) stops the ticks and leaves the enabled flag alone.
// - setInterval(n > 0) on an enabled timer starts a fresh period: the next tick
//   comes n ms later. Enabling a disabled timer starts a fresh period too.
// - interval() returns the value last set.
// - Ticks never overlap and are not stored up: after a busy spell the timer
//   delivers at most one late tick.
class Timer {
public:
    virtual ~Timer() = default;

    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() const = 0;
    virtual void setInterval(int ms) = 0;
    virtual int interval() const = 0;

    // The tick handler. Runs on the user-interface thread.
    void setOnTick(std::function<void()> onTick) { m_onTick = std::move(onTick); }

protected:
    void fireTick()
    {
        if (m_onTick)
            m_onTick();
    }

private:
    std::function<void()> m_onTick;
};

} // namespace torvane::platform
