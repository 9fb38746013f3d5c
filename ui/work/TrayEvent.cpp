#include "ui/work/TrayEvent.h"

namespace torvane::ui::work {

bool RestoresWindow(int eventCode)
{
    return eventCode == TrayEvent::LeftButtonUp;
}

} // namespace torvane::ui::work
