#pragma once

class QWidget;

namespace torvane::widgets {

// Shows a top-level window that is hidden (in the notification area) or
// minimised, in its normal state, in front of the others and active; a modal
// dialog open over the program comes in front of it.
void RestoreWindow(QWidget* window);

} // namespace torvane::widgets
