#pragma once

#include "logic/work/PanelLetGo.h"
#include "logic/work/PanelTabs.h"
#include "platform/Browser.h"
#include "platform/qtcore/QtTimer.h"
#include "ui/work/WindowSight.h"
#include "ui/work/WorkWindow.h"

#include <functional>
#include <memory>
#include <optional>

namespace torvane::ui::work {

// The work window put together after a sign-in: the window itself (its work
// cycle and close request inside), the panel tabs over its panel browser, and
// the letting go of the panel page while the window is out of sight, with
// its timer and the window's sight.
//
// The parts are made in the order they are declared and go in reverse: the
// window's sight, the let-go and its timer, and the panel tabs before the
// browser they use; the browser before the window that holds its view.
class WorkWindowAssembly {
public:
    // The window's arguments are WorkWindow's. browser is the panel browser
    // (its page-finished notification is the panel tabs'), which may get its
    // engine later; the panel page is let go after the window has been out of
    // sight for letGoAfterMs. The window loads at once; it is not shown yet.
    WorkWindowAssembly(const service::Session& session, const service::Catalogue& catalogue, QString siteUrl,
                       platform::Dialogs& dialogs, WorkWindowServices services, std::function<void()> endProgram,
                       std::unique_ptr<platform::Browser> browser, int letGoAfterMs);
    ~WorkWindowAssembly();
    WorkWindowAssembly(const WorkWindowAssembly&) = delete;
    WorkWindowAssembly& operator=(const WorkWindowAssembly&) = delete;

    // Once: shows the window, lets the panel page go whenever the window is
    // out of sight from then on, and sends the browser, still hidden, to the
    // panel login page.
    void show();

    WorkWindow& window() { return m_window; }

private:
    WorkWindow m_window;
    std::unique_ptr<platform::Browser> m_browser;
    logic::work::PanelTabs m_panelTabs;
    platform::QtTimer m_letGoTimer;
    logic::work::PanelLetGo m_panelLetGo;
    std::optional<WindowSight> m_sight; // from the first show on
};

} // namespace torvane::ui::work
