#include "ui/work/WorkWindowAssembly.h"

namespace torvane::ui::work {

WorkWindowAssembly::WorkWindowAssembly(const service::Session& session, const service::Catalogue& catalogue,
                                       QString siteUrl, platform::Dialogs& dialogs, WorkWindowServices services,
                                       std::function<void()> endProgram, std::unique_ptr<platform::Browser> browser,
                                       int letGoAfterMs)
    : m_window(session, catalogue, std::move(siteUrl), dialogs, std::move(services), std::move(endProgram)),
      m_browser(std::move(browser)), m_panelTabs(m_window, *m_browser, catalogue, session),
      m_panelLetGo(
          *m_browser, m_window, m_letGoTimer, [this] { m_panelTabs.tabClicked(); }, letGoAfterMs)
{
    m_window.setOnTabClicked([this] { m_panelTabs.tabClicked(); });
}

WorkWindowAssembly::~WorkWindowAssembly() = default;

void WorkWindowAssembly::show()
{
    m_window.show();
    // Watched once shown, so the first change it reports is the window going out of sight.
    m_sight.emplace(&m_window, [this](bool inSight) { m_panelLetGo.windowInSight(inSight); });
    m_panelTabs.openPanelLogin(); // goes out as soon as the browser's engine is there
}

} // namespace torvane::ui::work
