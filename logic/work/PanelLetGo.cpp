#include "logic/work/PanelLetGo.h"

#include "platform/Log.h"

namespace torvane::logic::work {

namespace {

using PageLife = platform::Browser::PageLife;

const char* lifeName(PageLife life)
{
    switch (life) {
    case PageLife::Active:
        return "active";
    case PageLife::Frozen:
        return "frozen";
    case PageLife::Discarded:
        return "discarded";
    }
    return "?";
}

constexpr int WorkTab = 1;

} // namespace

PanelLetGo::PanelLetGo(platform::Browser& browser, const PanelView& view, platform::Timer& timer,
                       std::function<void()> reopenPage, int letGoAfterMs)
    : m_browser(browser), m_view(view), m_timer(timer), m_reopenPage(std::move(reopenPage)),
      m_letGoAfterMs(letGoAfterMs > 0 ? letGoAfterMs : DefaultLetGoAfterMs)
{
    m_timer.setEnabled(false);
    m_timer.setInterval(m_letGoAfterMs);
    m_timer.setOnTick([this] { letGo(); });
}

PanelLetGo::~PanelLetGo()
{
    m_timer.setEnabled(false);
    m_timer.setOnTick({});
}

void PanelLetGo::windowInSight(bool inSight)
{
    if (inSight == m_inSight)
        return;
    m_inSight = inSight;
    if (!inSight) {
        m_timer.setInterval(m_letGoAfterMs);
        m_timer.setEnabled(true); // a fresh period
        return;
    }
    m_timer.setEnabled(false);

    const PageLife life = m_browser.pageLife();
    if (life == PageLife::Active || m_view.selectedTab() == WorkTab)
        return; // nothing let go, or nothing of it to see yet
    if (life == PageLife::Frozen) {
        const PageLife now = m_browser.setPageLife(PageLife::Active);
        qCInfo(platform::log::panel) << "frozen panel page in sight again, now" << lifeName(now);
        return;
    }
    qCInfo(platform::log::panel) << "discarded panel page opened afresh";
    if (m_reopenPage)
        m_reopenPage();
}

void PanelLetGo::letGo()
{
    m_timer.setEnabled(false); // once per spell out of sight
    if (m_inSight)
        return;
    PageLife life = m_browser.pageLife();
    if (life == PageLife::Active) {
        life = m_browser.setPageLife(PageLife::Frozen);
        qCInfo(platform::log::panel) << "panel page out of sight: asked to freeze, now" << lifeName(life);
        if (life == PageLife::Frozen) { // discarded a little later, once the engine has looked at it
            m_timer.setInterval(discardAfterMs());
            m_timer.setEnabled(true);
        }
        return;
    }
    if (life == PageLife::Frozen) {
        life = m_browser.setPageLife(PageLife::Discarded);
        qCInfo(platform::log::panel) << "panel page frozen: asked to discard, now" << lifeName(life);
    }
}

int LetGoAfterMsFromSetting(const QString& text)
{
    bool ok = false;
    const int ms = text.toInt(&ok);
    return ok && ms > 0 ? ms : PanelLetGo::DefaultLetGoAfterMs;
}

} // namespace torvane::logic::work
