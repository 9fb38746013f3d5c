#pragma once

#include "platform/Log.h"

#include <exception>

namespace torvane::logic::work {

// Runs a step that may fail; a failure drops the step (and is logged), and the
// caller goes on with its next one (the work tick and the close request work
// this way).
template <typename Step>
void Guarded(Step&& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        qCWarning(platform::log::cycle) << "a step failed and was skipped:" << e.what();
    } catch (...) {
        qCWarning(platform::log::cycle) << "a step failed and was skipped";
    }
}

} // namespace torvane::logic::work
