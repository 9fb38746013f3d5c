#pragma once

#include "platform/Dialogs.h"

#include <QString>

#include <functional>

namespace torvane::logic::work {

namespace CloseText {
inline const QString StopFirst = QStringLiteral("请先停止工作再退出！");
inline const QString ConfirmQuit = QStringLiteral("确定退出吗？");
inline const QString ConfirmTitle = QStringLiteral("退出");
} // namespace CloseText

// The user asks to close the work window. While work runs (`StartBtn`
// disabled) the close is refused with a message; otherwise the user is asked,
// and on Yes the notification-area icon is removed and then the program ends.
// Each step that fails is skipped and the next one runs; a question that
// cannot be asked counts as No. Returns true when the close is to be
// cancelled (the window stays).
bool HandleCloseRequest(bool startBtnEnabled, platform::Dialogs& dialogs, const std::function<void()>& removeTrayIcon,
                        const std::function<void()>& endProgram);

} // namespace torvane::logic::work
