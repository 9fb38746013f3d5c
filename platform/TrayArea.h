#pragma once

#include <functional>

class QObject;

namespace torvane::platform {

// The desktop's notification area, as the program's icon finds it.
class TrayArea {
public:
    virtual ~TrayArea() = default;

    // Whether the desktop has a notification area now, asked afresh.
    virtual bool available() = 0;

    // Calls gone, while context lives, whenever the notification area goes
    // away, where the desktop says so. False where it never says (an X11
    // system tray; Windows' taskbar, which Explorer may restart): the caller
    // then looks for the area now and then.
    virtual bool watchGone(QObject* context, std::function<void()> gone) = 0;
};

} // namespace torvane::platform
