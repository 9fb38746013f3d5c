#pragma once

namespace torvane::ui::work {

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
} // namespace TrayEvent

// True when the event restores and shows the window: only the release of the
// left button does; every other code is ignored.
bool RestoresWindow(int eventCode);

} // namespace torvane::ui::work
