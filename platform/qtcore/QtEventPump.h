/*
 * Handles the application's waiting Qt events on the calling thread, then returns to the caller.
 */
#pragma once

#include "platform/EventPump.h"

#include <QCoreApplication>

namespace torvane::platform {

class QtEventPump final : public EventPump {
public:
    void processPendingEvents() override { QCoreApplication::processEvents(); }
};

} // namespace torvane::platform
