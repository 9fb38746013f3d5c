#pragma once

#include <QString>

#include <optional>
#include <set>

namespace torvane::logic::work {

// Which status lines of a work run the user hears of on the desktop while the
// work window is out of view (hidden in the notification area or minimised):
// the success text, and the answers the user must act on (the service
// refuses the account, the account has no keywords). Each of those once per
// run: the work tick repeats them every few seconds. Nothing is said while
// the window is in view; a line the user saw there is not said again.
class RunNotices {
public:
    // A run starts: every line may be said again.
    void runStarted();

    // The status line now shows text; the text to show on the desktop, if any.
    std::optional<QString> statusShown(const QString& text, bool windowInView);

private:
    std::set<QString> m_told;
};

} // namespace torvane::logic::work
