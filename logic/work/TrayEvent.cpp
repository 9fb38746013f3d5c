#include "logic/work/TrayEvent.h"

namespace torvane::logic::work {

int TrayEventCode(TrayActivation activation)
{
    switch (activation) {
    case TrayActivation::Trigger:
        return TrayEvent::LeftButtonUp;
    case TrayActivation::DoubleClick:
        return TrayEvent::LeftDoubleClick;
    case TrayActivation::Context:
        return TrayEvent::RightButtonUp;
    case TrayActivation::MiddleClick:
        return TrayEvent::MiddleButtonUp;
    case TrayActivation::Unknown:
        break;
    }
    return TrayEvent::MouseMove;
}

bool RestoresWindow(int eventCode)
{
    return eventCode == TrayEvent::LeftButtonUp;
}

bool HidesWhenMinimised(bool minimised, bool notificationAreaAvailable)
{
    return minimised && notificationAreaAvailable;
}

} // namespace torvane::logic::work
