#include "platform/webengine/WebEngineBrowser.h"

#include "platform/Log.h"
#include "platform/ProxyChoice.h"
#include "platform/webengine/PageConsoleBudget.h"
#include "platform/webengine/PageContextMenu.h"
#include "platform/webengine/PageFocus.h"
#include "platform/webengine/PageLifeView.h"
#include "platform/webengine/PageScripts.h"
#include "platform/webengine/PageWay.h"
#include "widgets/Layout.h"

#include <QMetaObject>
#include <QQmlContext>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QStringList>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWidget>

#include <map>

namespace torvane::platform {

namespace {

// The view itself, compiled into this library (see PanelBrowser.qml).
const QUrl PageSource(QStringLiteral("qrc:/torvane/webengine/PanelBrowser.qml"));

constexpr int Top = 840;
constexpr int Width = 12195;
constexpr int Height = 7215;
constexpr int HiddenLeft = 20000;

} // namespace

// What the QML page reports back: the end of loads, and the values of scripts.
class WebEngineBrowser::PageHost final : public QObject {
    Q_OBJECT
public:
    explicit PageHost(WebEngineBrowser& browser) : m_browser(browser) {}

    int expectScript(std::function<void(const QVariant&)> done)
    {
        const int ticket = ++m_lastTicket;
        m_scripts.emplace(ticket, std::move(done));
        return ticket;
    }

    Q_INVOKABLE void loadReported(int status) { m_browser.loadReported(status); }

    // The page is about to go to url: false when it must not (SignInGuard).
    // Every redirect of the page itself is logged, its address masked.
    Q_INVOKABLE bool allowNavigation(const QUrl& url, bool redirect, bool mainFrame)
    {
        if (!mainFrame)
            return true;
        const QString address = url.toString(QUrl::FullyEncoded);
        if (!m_browser.m_signInGuard.allow(address, redirect)) {
            qCWarning(log::browser).noquote() << "refused the redirect to" << log::MaskCredentials(address)
                                              << ": the address the page came from carried a password";
            return false;
        }
        if (redirect)
            qCInfo(log::browser).noquote() << "redirect to" << log::MaskCredentials(address);
        return true;
    }

    // The user name and password for a proxy that asks the page for a
    // sign-in: those in the proxy's address, once for each page asked for;
    // nothing (the sign-in is refused) otherwise.
    Q_INVOKABLE QStringList proxyCredentials(const QString& proxyHost)
    {
        for (const QString& proxy : m_browser.m_proxyRoute) {
            const std::optional<ProxyCredentials> credentials = CredentialsOf(proxy);
            if (!credentials || QUrl(proxy).host().compare(proxyHost, Qt::CaseInsensitive) != 0)
                continue;
            if (m_browser.m_proxySignInsGiven.contains(proxyHost.toLower()))
                break;
            m_browser.m_proxySignInsGiven.insert(proxyHost.toLower());
            return {credentials->user, credentials->password};
        }
        qCWarning(log::browser).noquote()
            << "the proxy" << proxyHost << "asks the page for a sign-in the program cannot give";
        return {};
    }

    Q_INVOKABLE void focusLeaving(bool forward)
    {
        if (m_browser.m_focus)
            m_browser.m_focus->leave(forward);
    }

    // A message the page wrote to its console (level: 0 info, 1 warning,
    // 2 error). The page's words go into the log below warning, in a
    // category of their own, as the sink writes any text: one line, masked.
    // Within the console's budget (PageConsoleBudget): the lines past it
    // are counted, and the count logged when the next line may go in or when
    // the minute ends. Lines the log would not show count for nothing.
    Q_INVOKABLE void consoleMessage(int level, const QString& message, int line, const QString& source)
    {
        if (!(level >= 1 ? log::page().isInfoEnabled() : log::page().isDebugEnabled()))
            return;
        const PageConsoleBudget::Admission admission = m_consoleBudget.admit(PageConsoleBudget::Clock::now());
        if (admission.leftOutBefore > 0)
            qCInfo(log::page).noquote() << PageConsoleLeftOutText(admission.leftOutBefore);
        if (!admission.logged) {
            if (m_consoleMinuteWatched != m_consoleBudget.minuteEnd()) {
                m_consoleMinuteWatched = m_consoleBudget.minuteEnd();
                const auto left = *m_consoleMinuteWatched - PageConsoleBudget::Clock::now();
                QTimer::singleShot(std::chrono::ceil<std::chrono::milliseconds>(left), Qt::PreciseTimer, this,
                                   [this] { consoleMinuteEnded(); });
            }
            return;
        }
        const QString where = log::MaskCredentials(QUrl(source).toString(QUrl::FullyEncoded));
        if (level >= 1)
            qCInfo(log::page).noquote().nospace()
                << (level >= 2 ? "error" : "warning") << " at " << where << ':' << line << ": " << message;
        else
            qCDebug(log::page).noquote().nospace() << "at " << where << ':' << line << ": " << message;
    }

    Q_INVOKABLE void contextMenuRequested(QPoint position, bool editable, int editFlags)
    {
        ShowPageContextMenu(m_browser.m_container, m_browser.m_page, position, editable, editFlags);
    }

    Q_INVOKABLE void scriptDone(int ticket, const QVariant& value)
    {
        const auto found = m_scripts.find(ticket);
        if (found == m_scripts.end())
            return;
        const auto done = std::move(found->second);
        m_scripts.erase(found);
        if (done)
            done(value);
    }

private:
    void consoleMinuteEnded()
    {
        if (const int leftOut = m_consoleBudget.takeLeftOut(PageConsoleBudget::Clock::now()))
            qCInfo(log::page).noquote() << PageConsoleLeftOutText(leftOut);
    }

    WebEngineBrowser& m_browser;
    int m_lastTicket = 0;
    std::map<int, std::function<void(const QVariant&)>> m_scripts;
    PageConsoleBudget m_consoleBudget;
    // The end of the last minute that left lines out, which a timer waits for.
    std::optional<PageConsoleBudget::Clock::time_point> m_consoleMinuteWatched;
};

struct WebEngineBrowser::Navigation {
    quint64 latest = 0; // navigate() calls so far
    quint64 reportable = 0; // the engine's reports about pages before it have all arrived
    bool due = false; // the latest navigation's page-finished is still to come
    bool pageKept = false; // the latest navigation ended without a page of its own
};

WebEngineBrowser::WebEngineBrowser(RunWhenFree runWhenFree, QStringList proxyRoute)
    : m_host(std::make_unique<PageHost>(*this)), m_runWhenFree(runWhenFree),
      m_navigation(std::make_shared<Navigation>()), m_proxyRoute(std::move(proxyRoute))
{
    // The engine takes its proxy from its command line when it starts, with
    // the first view: the way the program's own requests to the service
    // take, so that no page goes around the proxy the sign-in went through.
    if (!m_proxyRoute.isEmpty()) {
        const QString proxySwitch = EngineProxySwitch(m_proxyRoute);
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", WithProxySwitch(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), proxySwitch));
        qCDebug(log::browser).noquote() << "the engine's proxy:" << proxySwitch;
    }

    // The engine hands its frames to a scene graph that draws with OpenGL.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    m_window = new QQuickView;
    m_window->setResizeMode(QQuickView::SizeRootObjectToView);
    m_window->rootContext()->setContextProperty(QStringLiteral("host"), m_host.get());
    m_window->setSource(PageSource);
    m_root = m_window->rootObject();
    if (m_root)
        m_page = m_root->findChild<QQuickItem*>(QStringLiteral("view"));
    if (!m_page) { // the engine's QML module is missing, say
        QStringList errors;
        for (const QQmlError& error : m_window->errors())
            errors.append(error.toString());
        m_loadError = errors.join(u'\n');
        qCWarning(log::browser).noquote() << "the page view could not be made:" << m_loadError;
    }

    // Before a page is frozen it is asked whether a form on it holds what the
    // user typed; the answer counts only for the page it was asked of.
    m_life = std::make_unique<PageLifeView>(m_window, m_page, m_host.get(), [this] {
        runScript(
            TypedIntoScript(), QWebEngineScript::ApplicationWorld,
            [this, alive = std::weak_ptr<Navigation>(m_navigation), id = m_navigation->latest](const QVariant& typed) {
                if (const auto n = alive.lock(); n && n->latest == id)
                    m_life->typedIntoAnswered(typed.typeId() != QMetaType::Bool || typed.toBool());
            });
    });

    m_container = QWidget::createWindowContainer(m_window); // owns the window from now on
    widgets::layout::Place(m_container, HiddenLeft, Top, Width, Height);
    m_focus = std::make_unique<PageFocus>(m_container, m_window, m_root);
}

WebEngineBrowser::~WebEngineBrowser()
{
    m_navigation.reset(); // the engine's pending callbacks find the browser gone
    delete m_container.data(); // with the window and its page, before the page host
}

QWidget* WebEngineBrowser::widget() const
{
    return m_container;
}

QString WebEngineBrowser::loadError() const
{
    return m_loadError;
}

void WebEngineBrowser::navigate(const QString& url)
{
    if (!m_page)
        return;
    m_life->bringBack(); // a page let go comes back in sight
    m_proxySignInsGiven.clear();
    Navigation& n = *m_navigation;
    const quint64 id = ++n.latest;
    n.due = true;
    n.pageKept = false;
    // The engine reports the end of a load through a queued call. Calls queued
    // before this one are about pages asked for earlier; those queued after it
    // may be about this navigation.
    QTimer::singleShot(0, m_host.get(), [alive = std::weak_ptr<Navigation>(m_navigation), id] {
        if (const auto n = alive.lock(); n && n->latest == id)
            n->reportable = id;
    });
    m_page->setProperty("url", QUrl(url));
}

void WebEngineBrowser::loadReported(int status)
{
    if (status == QWebEngineLoadingInfo::LoadStartedStatus || !m_navigation)
        return;
    static const char* const StatusNames[] = {"started", "stopped", "succeeded", "failed"};
    qCDebug(log::browser) << "load" << (status >= 0 && status < 4 ? StatusNames[status] : "ended") << "for"
                          << log::MaskCredentials(url().toString(QUrl::FullyEncoded));
    // Once a page without a password in its address shows, an address that
    // carried one leaves the history: Back never sends it again.
    if (status == QWebEngineLoadingInfo::LoadSucceededStatus
        && m_signInGuard.clearHistoryAfter(url().toString(QUrl::FullyEncoded)))
        QMetaObject::invokeMethod(m_page, "forgetHistory");
    if (m_onAnyLoadEnded)
        m_onAnyLoadEnded();
    Navigation& n = *m_navigation;
    if (!n.due || n.reportable != n.latest)
        return; // a page asked for earlier, or one the user opened from the page
    n.due = false;
    // Stopped: a download or an answer with no content; the old page stays.
    n.pageKept = status == QWebEngineLoadingInfo::LoadStoppedStatus;
    // While a fetch waits the report is held; it still counts if no other
    // page has been asked for by then.
    m_runWhenFree(m_host.get(), [this, id = n.latest] {
        if (m_navigation && m_navigation->latest == id)
            firePageFinished();
    });
}

void WebEngineBrowser::runScript(const QString& script, unsigned world, std::function<void(const QVariant&)> done)
{
    const int ticket = m_host->expectScript(std::move(done));
    QMetaObject::invokeMethod(m_page, "run", Q_ARG(QVariant, ticket), Q_ARG(QVariant, script), Q_ARG(QVariant, world));
}

void WebEngineBrowser::setBodyStyle(const QString& member, const QString& value)
{
    if (!m_page || m_navigation->pageKept)
        return;
    runScript(BodyStyleScript(member, value), QWebEngineScript::ApplicationWorld, {});
}

void WebEngineBrowser::readBodyText(std::function<void(std::optional<QString>)> done)
{
    if (!m_page)
        return;
    // While a fetch waits the answer is held, and it is dropped if another
    // page has been asked for by then.
    auto deliver = [runWhenFree = m_runWhenFree, page = m_page, alive = std::weak_ptr<Navigation>(m_navigation),
                    id = m_navigation->latest, done = std::move(done)](std::optional<QString> text) {
        runWhenFree(page, [alive, id, done, text = std::move(text)] {
            if (const auto n = alive.lock(); n && n->latest == id)
                done(text);
        });
    };
    if (m_navigation->pageKept) {
        QTimer::singleShot(0, m_host.get(), [deliver] { deliver(std::nullopt); });
        return;
    }
    runScript(BodyTextScript(), QWebEngineScript::ApplicationWorld, [deliver](const QVariant& result) {
        deliver(result.typeId() == QMetaType::QString ? std::optional(result.toString()) : std::nullopt);
    });
}

void WebEngineBrowser::moveTo(int leftTwips)
{
    if (!m_container)
        return;
    // Out of sight it is hidden as well; the page goes on loading.
    widgets::layout::MoveWithinParent(m_container, leftTwips, Top);
}

Browser::PageLife WebEngineBrowser::pageLife() const
{
    return m_life->life();
}

Browser::PageLife WebEngineBrowser::setPageLife(PageLife life)
{
    return m_life->setLife(life);
}

std::optional<bool> WebEngineBrowser::typedIntoWhenFrozen() const
{
    return m_life->typedIntoWhenFrozen();
}

void WebEngineBrowser::evaluateInPage(const QString& script, std::function<void(const QVariant&)> done)
{
    if (m_page)
        runScript(script, QWebEngineScript::MainWorld, std::move(done));
}

void WebEngineBrowser::setOnAnyLoadEnded(std::function<void()> onLoadEnded)
{
    m_onAnyLoadEnded = std::move(onLoadEnded);
}

QUrl WebEngineBrowser::url() const
{
    return m_page ? m_page->property("url").toUrl() : QUrl();
}

} // namespace torvane::platform

#include "WebEngineBrowser.moc"
