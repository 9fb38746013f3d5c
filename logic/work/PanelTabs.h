#pragma once

#include "logic/work/PanelView.h"
#include "platform/Browser.h"
#include "service/Catalogue.h"
#include "service/Session.h"

#include <QString>

#include <optional>

namespace torvane::logic::work {

// The tab strip `tbsOptions` over the work page and the embedded browser
// `WebInternet`: tab 1 shows the work page, tabs 2 to 4 show the service's
// keyword, account and about pages in the browser.
//
// `PanelPageReady` is this object's reaction to the browser's page-finished
// notification. It examines only pages it asked for itself: the page a tab
// click opened, and the pages it opened to mend a missing panel session. The
// service answers "..." when the browser is not signed in: the browser goes to
// the panel login page, which answers "......" once the sign-in has taken
// effect, and then back to the page the tab chose. A click on tab 1 only
// hides the browser: a page still loading is examined, and mended, out of
// sight.
//
// Takes over the browser's page-finished notification. The view, the
// catalogue and the session must outlive this object; the browser too, and it
// must not answer a body-text read after this object is gone (destroy the two
// together).
class PanelTabs {
public:
    // A service that keeps answering markers would make the browser navigate
    // (and send the password) forever. A run of `PanelPageReady` acts on at
    // most this many marker pages in a row, three sign-in rounds of "..." and
    // "......", and leaves the next one as shown. A tab click starts afresh.
    static constexpr int MaxMarkerPages = 6;

    PanelTabs(PanelView& view, platform::Browser& browser, const service::Catalogue& catalogue,
              const service::Session& session);
    ~PanelTabs();
    PanelTabs(const PanelTabs&) = delete;
    PanelTabs& operator=(const PanelTabs&) = delete;

    // A click on `tbsOptions` (also on the tab already chosen, which reloads
    // its page). Shows the selected tab's page; for tabs 2 to 4 it opens the
    // panel page with a fresh `DayStamp` in the browser, shown at Left 210.
    void tabClicked();

    // Right after sign-in: the browser, still hidden, goes to the panel login
    // page. It is not moved, and the page is not examined.
    void openPanelLogin();

    // The panel page last chosen by a tab, without its `DayStamp`; empty until then.
    const QString& panelLastUrl() const { return m_PanelLastUrl; }

private:
    void PanelPageReady();
    void bodyTextRead(const std::optional<QString>& text);
    void openExamined(const QString& url);

    PanelView& m_view;
    platform::Browser& m_WebInternet;
    const service::Catalogue& m_catalogue;
    const service::Session& m_session;

    QString m_PanelLastUrl;
    // The browser's latest navigation is one of ours whose page is still to be examined.
    bool m_examinePage = false;
    // Marker pages acted on since the last tab click.
    int m_markerPages = 0;
};

} // namespace torvane::logic::work
