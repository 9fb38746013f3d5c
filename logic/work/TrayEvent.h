#pragma once

namespace torvane::logic::work {

// Mouse events on the notification-area icon, as the codes the desktop
// reports them with.
namespace TrayEvent {
constexpr int MouseMove = 512;
constexpr int LeftButtonDown = 513;
constexpr int LeftButtonUp = 514;
constexpr int LeftDoubleClick = 515;
constexpr int RightButtonDown = 516;
constexpr int RightButtonUp = 517;
constexpr int RightDoubleClick = 518;
constexpr int MiddleButtonUp = 520;
} // namespace TrayEvent

// An activation of the icon as the toolkit reports it (the values of
// QSystemTrayIcon::ActivationReason).
enum class TrayActivation { Unknown = 0, Context = 1, DoubleClick = 2, Trigger = 3, MiddleClick = 4 };

// The mouse-event code that stands for an activation: a click (Trigger) is
// the left button's release 514, a double click 515, the context-menu
// request the right button's release 517, a middle click the middle
// button's release 520; an activation of unknown kind counts as a mere
// pointer movement, 512.
int TrayEventCode(TrayActivation activation);

// True when the event restores and shows the window: only the release of the
// left button does; every other code is ignored.
bool RestoresWindow(int eventCode);

// True when the window, now minimised or not, is to be hidden to the
// notification area: only a minimised window, and only where a notification
// area exists to bring it back from (a second copy of the program is refused,
// so a hidden window without one would be lost).
bool HidesWhenMinimised(bool minimised, bool notificationAreaAvailable);

} // namespace torvane::logic::work
