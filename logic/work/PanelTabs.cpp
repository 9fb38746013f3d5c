#include "logic/work/PanelTabs.h"

#include "platform/Log.h"
#include "service/Replies.h"

namespace torvane::logic::work {

namespace {

constexpr int TabCount = 4;
constexpr int PageShownLeft = 210;
constexpr int PageHiddenLeft = -20000;
constexpr int BrowserShownLeft = 210;
constexpr int BrowserHiddenLeft = 20000;

} // namespace

PanelTabs::PanelTabs(PanelView& view, platform::Browser& browser, const service::Catalogue& catalogue,
                     const service::Session& session)
    : m_view(view), m_WebInternet(browser), m_catalogue(catalogue), m_session(session)
{
    m_WebInternet.setOnPageFinished([this] { PanelPageReady(); });
}

PanelTabs::~PanelTabs()
{
    m_WebInternet.setOnPageFinished({});
}

void PanelTabs::tabClicked()
{
    for (int i = 0; i < TabCount; ++i) {
        if (i != m_view.selectedTab() - 1) {
            m_view.placePage(i, PageHiddenLeft);
            continue;
        }
        m_view.placePage(i, PageShownLeft);
        m_view.enablePage(i);
        if (i == 0) {
            // A panel page still loading goes on hidden; PanelPageReady still
            // examines it when it has loaded.
            m_WebInternet.moveTo(BrowserHiddenLeft);
            continue;
        }
        m_PanelLastUrl = i == 1 ? m_catalogue.keywordPage()
            : i == 2            ? m_catalogue.accountPage()
                                : m_catalogue.aboutPage();
        m_markerPages = 0;
        openExamined(m_catalogue.withDayStamp(m_PanelLastUrl));
        m_WebInternet.moveTo(BrowserShownLeft);
    }
}

void PanelTabs::openPanelLogin()
{
    m_examinePage = false;
    m_WebInternet.navigate(m_catalogue.panelLoginPage(m_session.SessionAccount, m_session.SessionPassword));
}

void PanelTabs::openExamined(const QString& url)
{
    m_examinePage = true;
    m_WebInternet.navigate(url);
}

void PanelTabs::PanelPageReady()
{
    if (!m_examinePage)
        return;
    m_examinePage = false;

    // The page fits the browser: no horizontal scroll bar, a vertical one only
    // when needed, no margin.
    m_WebInternet.setBodyStyle(QStringLiteral("overflowX"), QStringLiteral("hidden"));
    m_WebInternet.setBodyStyle(QStringLiteral("overflowY"), QStringLiteral("auto"));
    m_WebInternet.setBodyStyle(QStringLiteral("margin"), QStringLiteral("0px"));
    m_WebInternet.setBodyStyle(QStringLiteral("padding"), QStringLiteral("0px"));
    m_WebInternet.readBodyText([this](std::optional<QString> text) { bodyTextRead(text); });
}

void PanelTabs::bodyTextRead(const std::optional<QString>& text)
{
    if (!text) {
        qCDebug(platform::log::browser) << "panel page has no body: left as it is";
        return; // no body (a download, an image): left as it is
    }
    const service::PanelMarker marker = service::ClassifyPanelPage(*text);
    static const char* const MarkerNames[] = {"not signed in", "signed in", "ordinary"};
    qCDebug(platform::log::browser) << "panel page read:" << MarkerNames[int(marker)];
    if (marker == service::PanelMarker::Ordinary) {
        qCInfo(platform::log::panel) << "panel page ready after" << m_markerPages << "marker pages";
        return;
    }
    if (m_markerPages == MaxMarkerPages)
        return;
    ++m_markerPages;
    if (marker == service::PanelMarker::NotSignedIn)
        openExamined(m_catalogue.panelLoginPage(m_session.SessionAccount, m_session.SessionPassword));
    else
        openExamined(m_catalogue.withDayStamp(m_PanelLastUrl));
}

} // namespace torvane::logic::work
