#pragma once

namespace torvane::platform {

// "Let pending events run once": a handler calls this in the middle of its
// work so that clicks, repaints and due timer ticks are handled before it
// goes on. Returns when the pending events have run.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void processPendingEvents() = 0;
};

} // namespace torvane::platform
