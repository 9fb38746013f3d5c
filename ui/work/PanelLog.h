#pragma once

#include <QLoggingCategory>

namespace torvane::ui::work {

// The panel browser: which pages it shows and when it lets its page go.
// Warnings only unless switched on ("torvane.panel.info=true" in QT_LOGGING_RULES).
Q_DECLARE_LOGGING_CATEGORY(lcPanel)

} // namespace torvane::ui::work
