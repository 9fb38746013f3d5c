#include "logic/work/CloseRequest.h"

#include "logic/work/Guarded.h"
#include "platform/ApplicationTitle.h"

namespace torvane::logic::work {

bool HandleCloseRequest(bool startBtnEnabled, platform::Dialogs& dialogs, const std::function<void()>& removeTrayIcon,
                        const std::function<void()>& endProgram)
{
    using platform::Dialogs;
    if (!startBtnEnabled) {
        Guarded([&] { dialogs.show({CloseText::StopFirst, Dialogs::Buttons::Ok, platform::ApplicationTitle}); });
        return true;
    }

    Dialogs::Answer answer = Dialogs::Answer::No;
    Guarded([&] { answer = dialogs.show({CloseText::ConfirmQuit, Dialogs::Buttons::YesNo, CloseText::ConfirmTitle}); });
    if (answer != Dialogs::Answer::Yes)
        return true;

    // The icon goes first, so that none is left behind once the program has ended.
    Guarded(removeTrayIcon);
    Guarded(endProgram);
    return false;
}

} // namespace torvane::logic::work
