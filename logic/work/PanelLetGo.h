#pragma once

#include "logic/work/PanelView.h"
#include "platform/Browser.h"
#include "platform/Timer.h"

#include <QString>

#include <functional>

namespace torvane::logic::work {

// Lets the panel browser's page go while nobody can see it: once the work
// window has been out of sight (hidden in the notification area, or
// minimised) for letGoAfterMs, the page is frozen, and a tenth of that time
// later discarded, so the engine ends the renderer process that held it. A
// state the browser refuses leaves the page as it was (a page with typed
// text stays frozen); the next time the window goes out of sight tries again
// from there.
//
// The page comes back once a panel page can be seen again: when the window
// is back in sight with a panel tab chosen, a discarded page is opened afresh
// by reopenPage (the navigation a tab click makes, with its sign-in) and a
// frozen one goes on as it was, with whatever was typed into it. With the
// work page chosen the page stays let go; a click on a panel tab opens its
// page as always, which brings the browser back by itself.
//
// While the window is in sight nothing happens. The work run never looks at
// any of this. browser, view and timer must outlive this object; the timer
// is its own (its tick handler is taken over).
class PanelLetGo {
public:
    // How long the window stays out of sight before its panel page is let go.
    static constexpr int DefaultLetGoAfterMs = 5 * 60 * 1000;

    PanelLetGo(platform::Browser& browser, const PanelView& view, platform::Timer& timer,
               std::function<void()> reopenPage, int letGoAfterMs = DefaultLetGoAfterMs);
    ~PanelLetGo();
    PanelLetGo(const PanelLetGo&) = delete;
    PanelLetGo& operator=(const PanelLetGo&) = delete;

    // The window went out of sight (false: hidden or minimised) or came back
    // into it (true). Repeated reports of the same change count once.
    void windowInSight(bool inSight);

    int letGoAfterMs() const { return m_letGoAfterMs; }
    // How long after freezing the page it is offered for discarding.
    int discardAfterMs() const { return m_letGoAfterMs / 10 > 0 ? m_letGoAfterMs / 10 : 1; }

private:
    void letGo();

    platform::Browser& m_browser;
    const PanelView& m_view;
    platform::Timer& m_timer;
    std::function<void()> m_reopenPage;
    int m_letGoAfterMs;
    bool m_inSight = true;
};

// The let-go time from the text of a setting (whole milliseconds, above 0), or
// PanelLetGo::DefaultLetGoAfterMs when the text is empty or not such a number.
int LetGoAfterMsFromSetting(const QString& text);

} // namespace torvane::logic::work
