#pragma once

namespace torvane::ui::work {

// Runs a step that may fail; a failure drops the step, and the caller goes on
// with its next one (the work tick and the close request work this way).
template <typename Step>
void guarded(Step&& step)
{
    try {
        step();
    } catch (...) {
    }
}

} // namespace torvane::ui::work
