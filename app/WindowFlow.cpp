#include "app/WindowFlow.h"

#include "app/BrowserLoader.h"
#include "app/LateBrowser.h"
#include "app/ToolkitTranslations.h"
#include "logic/work/PanelLetGo.h"
#include "platform/Log.h"
#include "platform/SystemServices.h"
#include "platform/qtcore/FetchWait.h"
#include "settings/SettingsFile.h"
#include "ui/account/LoginWindow.h"
#include "ui/work/WorkWindow.h"
#include "ui/work/WorkWindowAssembly.h"
#include "widgets/WindowRestore.h"

#include <QEvent>
#include <QTimer>

namespace torvane::app {

namespace {

const QString BrowserMissingText = QStringLiteral(
    "内置浏览器无法加载，用户面板的页面将无法显示；其余功能不受影响。\n\n%1");

// The way the sign-in took to the service (the login request was just sent
// through it, so nothing is asked again on the window's thread).
QStringList serviceProxyRoute(const QString& serviceRoot)
{
    const auto chooser = platform::SystemProxyChooser();
    if (const std::optional<platform::ProxyChoice> last = chooser->lastChoiceFor(serviceRoot))
        return last->route;
    return chooser->choose(serviceRoot).route;
}

} // namespace

WindowServices SystemWindowServices()
{
    return {&platform::MakeSystemWindowFetch,
            platform::MakeSystemCredentialStore(),
            {&platform::MakeSystemTrayArea, &platform::MakeIconNotifier}};
}

WindowFlow::WindowFlow(const service::Endpoints& endpoints, platform::Dialogs& dialogs,
                       std::function<void()> endProgram, std::function<QString()> settingsPath,
                       BrowserMaker makeBrowser, WindowServices services)
    : m_endpoints(endpoints),
      m_dialogs(dialogs),
      m_endProgram(std::move(endProgram)),
      m_makeBrowser(makeBrowser ? std::move(makeBrowser)
                                : [siteUrl = endpoints.siteUrl, serviceRoot = endpoints.serviceRoot](QString* error) {
                                      // The engine's own texts are read with the engine, not at start-up.
                                      LoadToolkitTranslations(ToolkitTranslationsFolder(), BrowserCatalogues);
                                      return LoadBrowser(BrowserLibraryFolders(), siteUrl,
                                                         serviceProxyRoute(serviceRoot), error);
                                  }),
      m_services(std::move(services)),
      m_catalogue(endpoints.serviceRoot, endpoints.searchRoot, m_clock),
      m_accountMemory(*m_services.credentials, std::move(settingsPath))
{
}

WindowFlow::~WindowFlow()
{
    m_work.reset();
    // The login window's destructor still sends it events; by then it is no
    // longer a LoginWindow, so the filter must be gone first.
    if (m_login) {
        m_login->removeEventFilter(this);
        delete m_login.data();
    }
}

void WindowFlow::start()
{
    m_login = new ui::account::LoginWindow(m_catalogue, m_session, m_dialogs, m_clock, m_services.makeFetch,
                                           m_accountMemory, {[this] { signedIn(); }});
    m_login->installEventFilter(this);
    m_login->show();
}

void WindowFlow::bringToFront()
{
    platform::FetchWait::runWhenFree(this, [this] {
        qCDebug(platform::log::cycle) << "another copy asked for the window: brought to the front";
        if (m_work)
            widgets::RestoreWindow(&m_work->window());
        else if (m_login)
            widgets::RestoreWindow(m_login);
    });
}

ui::work::WorkWindow* WindowFlow::workWindow() const
{
    return m_work ? &m_work->window() : nullptr;
}

platform::Browser* WindowFlow::browser() const
{
    return m_browser;
}

bool WindowFlow::browserLoaded() const
{
    return m_browser && m_browser->attached();
}

bool WindowFlow::eventFilter(QObject* watched, QEvent* event)
{
    // The login window is the only window until the login succeeds: closing
    // it ends the program.
    if (event->type() == QEvent::Close && !m_work && watched == m_login)
        m_endProgram();
    // The work window's first picture is painted (and sent to the display)
    // before the engine's load holds the thread; a window hidden before it
    // was ever painted loads the engine too.
    if (m_work && watched == &m_work->window() && m_browserDue
        && (event->type() == QEvent::Paint || event->type() == QEvent::Hide)) {
        m_work->window().removeEventFilter(this);
        QTimer::singleShot(0, this, [this] { platform::FetchWait::runWhenFree(this, [this] { loadBrowser(); }); });
    }
    return QObject::eventFilter(watched, event);
}

void WindowFlow::signedIn()
{
    m_login->hide();

    // The panel tabs have their browser from the start; its engine comes
    // after the window's first paint.
    auto browser = std::make_unique<LateBrowser>();
    m_browser = browser.get();
    m_work = std::make_unique<ui::work::WorkWindowAssembly>(
        m_session, m_catalogue, m_endpoints.siteUrl, m_dialogs,
        ui::work::WorkWindowServices{m_services.makeFetch, m_services.desktop}, m_endProgram, std::move(browser),
        logic::work::LetGoAfterMsFromSetting(qEnvironmentVariable("TORVANE_PANEL_LET_GO_MS")));
    m_browserDue = true;
    m_work->window().installEventFilter(this);
    m_work->show();

    // Unloaded once the login window's click handler, which called us, is done.
    m_login->removeEventFilter(this);
    m_login->deleteLater();
}

void WindowFlow::loadBrowser()
{
    if (!m_browserDue)
        return;
    m_browserDue = false;
    qCDebug(platform::log::browser) << "work window painted: loading the browser engine";

    QString browserError;
    std::unique_ptr<platform::EmbeddedBrowser> browser = m_makeBrowser(&browserError);
    if (browser) {
        m_work->window().attachBrowser(browser->widget());
        m_browser->attach(std::move(browser));
        return;
    }
    qCWarning(platform::log::browser).noquote() << "no embedded browser:" << browserError;
    m_browser->attach(std::make_unique<NoBrowser>()); // the work page goes on without the panel pages
    m_dialogs.show(
        {BrowserMissingText.arg(browserError), platform::Dialogs::Buttons::Ok, {}, platform::Dialogs::Icon::Warning});
}

} // namespace torvane::app
