#include "platform/webengine/WebEngineBrowser.h"

#include "platform/Log.h"
#include "platform/widgets/Layout.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QMetaObject>
#include <QQmlContext>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QStringList>
#include <QTimer>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWidget>

#include <map>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace torvane::platform {

namespace {

// The view itself, compiled into this library (see PanelBrowser.qml).
const QUrl PageSource(QStringLiteral("qrc:/torvane/webengine/PanelBrowser.qml"));

constexpr int Top = 840;
constexpr int Width = 12195;
constexpr int Height = 7215;
constexpr int HiddenLeft = 20000;
constexpr int ReleaseAfterDiscardMs = 2000;

// The page body, when the document is text: an HTML page, or a plain-text
// answer, which the browser shows as a body holding the text (whatever its
// charset). A download, an image, or any other document that is not text has
// no body to read or style.
const QString TextDocumentBody = QStringLiteral(
    "((document.contentType === 'text/html' || document.contentType === 'application/xhtml+xml'"
    " || document.contentType === 'text/plain') ? document.body : null)");

const QString BodyTextScript =
    QStringLiteral("(function () { var body = %1; return body ? body.innerText : null; })()").arg(TextDocumentBody);

// Whether the user has changed a field of a form on the page: typed into a
// text box, ticked a box, chosen an option.
const QString TypedIntoScript = QStringLiteral(
    "(function () {"
    " var fields = document.querySelectorAll('input, textarea, select');"
    " for (var i = 0; i < fields.length; ++i) {"
    "  var f = fields[i];"
    "  if (f.tagName === 'SELECT') {"
    "   for (var j = 0; j < f.options.length; ++j)"
    "    if (f.options[j].selected !== f.options[j].defaultSelected) return true;"
    "  } else if (f.type === 'checkbox' || f.type === 'radio') {"
    "   if (f.checked !== f.defaultChecked) return true;"
    "  } else if (f.type !== 'hidden' && f.value !== f.defaultValue) return true;"
    " }"
    " return false;"
    "})()");

QString bodyStyleScript(const QString& member, const QString& value)
{
    const QByteArray args = QJsonDocument(QJsonArray{member, value}).toJson(QJsonDocument::Compact);
    return QStringLiteral("(function (a) { var body = %1; if (body) body.style[a[0]] = a[1]; })(%2)")
        .arg(TextDocumentBody, QString::fromUtf8(args));
}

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

    Q_INVOKABLE void focusLeaving(bool forward) { m_browser.leavePage(forward); }

    // A message the page wrote to its console (level: 0 info, 1 warning,
    // 2 error). The page's words go into the log below warning, in a
    // category of their own, as the sink writes any text: one line, masked.
    Q_INVOKABLE void consoleMessage(int level, const QString& message, int line, const QString& source)
    {
        const QString where = log::MaskCredentials(QUrl(source).toString(QUrl::FullyEncoded));
        if (level >= 1)
            qCInfo(log::page).noquote().nospace() << (level >= 2 ? "error" : "warning") << " at " << where << ':'
                                                  << line << ": " << message;
        else
            qCDebug(log::page).noquote().nospace() << "at " << where << ':' << line << ": " << message;
    }

    // The window container taking the focus by Tab or Shift+Tab: the page
    // takes it, at its first or last element. (The container itself would
    // pass the focus on instead when the page had it last.)
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
                m_browser.enterPage(reason == Qt::TabFocusReason);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

    Q_INVOKABLE void contextMenuRequested(QPoint position, bool editable, int editFlags)
    {
        m_browser.showContextMenu(position, editable, editFlags);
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
    WebEngineBrowser& m_browser;
    int m_lastTicket = 0;
    std::map<int, std::function<void(const QVariant&)>> m_scripts;
};

struct WebEngineBrowser::Navigation {
    quint64 latest = 0;     // navigate() calls so far
    quint64 reportable = 0; // the engine's reports about pages before it have all arrived
    bool due = false;       // the latest navigation's page-finished is still to come
    bool pageKept = false;  // the latest navigation ended without a page of its own
};

WebEngineBrowser::WebEngineBrowser(RunWhenFree runWhenFree)
    : m_host(std::make_unique<PageHost>(*this))
    , m_runWhenFree(runWhenFree)
    , m_navigation(std::make_shared<Navigation>())
{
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

    m_container = QWidget::createWindowContainer(m_window); // owns the window from now on
    layout::place(m_container, HiddenLeft, Top, Width, Height);
    // Tab from the window's controls goes into the page, and on out of it.
    m_container->setFocusPolicy(Qt::TabFocus);
    m_container->installEventFilter(m_host.get());
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, m_host.get(), [this](QWindow* focus) {
        if (focus && focus == m_window)
            enterPendingEntry();
        else if (focus)
            m_pendingEntry.reset(); // the focus went to another window first
    });
}

WebEngineBrowser::~WebEngineBrowser()
{
    m_navigation.reset();      // the engine's pending callbacks find the browser gone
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
    // A page let go comes back in sight. The engine then loads a discarded
    // page's last address again by itself: that load is refused before it
    // asks the service for anything, and stopped, so that its reports come
    // before this navigation's and count for nothing.
    const bool discarded = pageLife() == PageLife::Discarded;
    m_page->setProperty("refusedUrl", discarded ? m_page->property("url").toUrl().toString() : QString());
    setPageInSight(true);
    if (discarded) {
        m_page->setProperty("lifecycleState", 0);
        QMetaObject::invokeMethod(m_page, "stop");
        m_page->setProperty("refusedUrl", QString());
    }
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

void WebEngineBrowser::showContextMenu(QPoint position, bool editable, int editFlags)
{
    if (!m_container || !m_page)
        return;
    auto* menu = new QMenu(m_container);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto add = [&](const QString& text, QWebEnginePage::WebAction action, bool enabled) {
        QAction* item = menu->addAction(text);
        item->setEnabled(enabled);
        QObject::connect(item, &QAction::triggered, m_page, [page = m_page, action] {
            if (page)
                QMetaObject::invokeMethod(page, "act", Q_ARG(QVariant, int(action)));
        });
    };
    using Request = QWebEngineContextMenuRequest;
    if (editable) {
        add(QStringLiteral("撤消(&U)"), QWebEnginePage::Undo, editFlags & Request::CanUndo);
        add(QStringLiteral("重做(&R)"), QWebEnginePage::Redo, editFlags & Request::CanRedo);
        menu->addSeparator();
        add(QStringLiteral("剪切(&T)"), QWebEnginePage::Cut, editFlags & Request::CanCut);
        add(QStringLiteral("复制(&C)"), QWebEnginePage::Copy, editFlags & Request::CanCopy);
        add(QStringLiteral("粘贴(&P)"), QWebEnginePage::Paste, editFlags & Request::CanPaste);
        menu->addSeparator();
        add(QStringLiteral("全选"), QWebEnginePage::SelectAll, editFlags & Request::CanSelectAll);
    } else {
        add(QStringLiteral("后退"), QWebEnginePage::Back, m_page->property("canGoBack").toBool());
        add(QStringLiteral("前进"), QWebEnginePage::Forward, m_page->property("canGoForward").toBool());
        add(QStringLiteral("重新加载"), QWebEnginePage::Reload, true);
        menu->addSeparator();
        add(QStringLiteral("复制(&C)"), QWebEnginePage::Copy, editFlags & Request::CanCopy);
        add(QStringLiteral("全选"), QWebEnginePage::SelectAll, editFlags & Request::CanSelectAll);
    }
    // Not exec(): no event loop of our own inside the page's report.
    menu->popup(m_container->mapToGlobal(position));
}

void WebEngineBrowser::runScript(const QString& script, unsigned world, std::function<void(const QVariant&)> done)
{
    const int ticket = m_host->expectScript(std::move(done));
    QMetaObject::invokeMethod(m_page, "run", Q_ARG(QVariant, ticket), Q_ARG(QVariant, script),
                              Q_ARG(QVariant, world));
}

void WebEngineBrowser::setBodyStyle(const QString& member, const QString& value)
{
    if (!m_page || m_navigation->pageKept)
        return;
    runScript(bodyStyleScript(member, value), QWebEngineScript::ApplicationWorld, {});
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
    runScript(BodyTextScript, QWebEngineScript::ApplicationWorld, [deliver](const QVariant& result) {
        deliver(result.typeId() == QMetaType::QString ? std::optional(result.toString()) : std::nullopt);
    });
}

void WebEngineBrowser::moveTo(int leftTwips)
{
    if (!m_container)
        return;
    // Out of sight it is hidden as well; the page goes on loading.
    layout::moveWithinParent(m_container, leftTwips, Top);
}

void WebEngineBrowser::enterPage(bool forward)
{
    // The page's items take the focus only once its window has the focus.
    m_pendingEntry = forward;
    if (m_window && QGuiApplication::focusWindow() == m_window)
        enterPendingEntry();
    else if (m_window)
        m_window->requestActivate();
}

void WebEngineBrowser::enterPendingEntry()
{
    if (!m_pendingEntry || !m_root)
        return;
    const bool forward = *m_pendingEntry;
    m_pendingEntry.reset();
    QMetaObject::invokeMethod(m_root, "enter", Q_ARG(QVariant, forward));
}

void WebEngineBrowser::leavePage(bool forward)
{
    if (!m_container || !m_container->parentWidget())
        return;
    // The next (or previous) control of the window that Tab would reach.
    QWidget* window = m_container->window();
    QWidget* target = nullptr;
    for (QWidget* w = m_container;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == m_container)
            break;
        if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled()) {
            target = w;
            break;
        }
    }
    window->activateWindow();
    if (target)
        target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

Browser::PageLife WebEngineBrowser::pageLife() const
{
    if (!m_page)
        return PageLife::Active;
    // The view's LifecycleState: Active 0, Frozen 1, Discarded 2.
    switch (m_page->property("lifecycleState").toInt()) {
    case 1: return PageLife::Frozen;
    case 2: return PageLife::Discarded;
    default: return PageLife::Active;
    }
}

Browser::PageLife WebEngineBrowser::recommendedLife() const
{
    switch (m_page->property("recommendedState").toInt()) {
    case 1: return PageLife::Frozen;
    case 2: return PageLife::Discarded;
    default: return PageLife::Active;
    }
}

void WebEngineBrowser::setPageInSight(bool inSight)
{
    if (inSight && !m_page->parentItem() && m_window) { // back from being discarded
        m_page->setParentItem(m_window->contentItem());
        m_page->setSize(m_window->size());
    }
    if (m_page->isVisible() != inSight)
        m_page->setVisible(inSight);
}

void WebEngineBrowser::releaseMemory()
{
    // What drew the page goes too; and once the engine has let go of the
    // page's objects (it does so shortly after, in turns of its own), the
    // heap hands the freed memory back to the system.
    if (m_window)
        m_window->releaseResources();
    QTimer::singleShot(ReleaseAfterDiscardMs, m_host.get(), [] {
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    });
}

Browser::PageLife WebEngineBrowser::setPageLife(PageLife life)
{
    if (!m_page)
        return PageLife::Active;
    const PageLife now = pageLife();
    switch (life) {
    case PageLife::Active:
        setPageInSight(true); // the engine makes a page it shows active
        m_page->setProperty("lifecycleState", 0);
        break;
    case PageLife::Frozen:
        if (now != PageLife::Active)
            return now;
        setPageInSight(false);
        if (recommendedLife() == PageLife::Active) {
            setPageInSight(true); // still loading, playing sound, ...: it stays as it was
            return now;
        }
        // Whether a form on it has been filled in is asked before the page
        // stops running; until the answer is in, the page is not discarded.
        m_typedInto.reset();
        runScript(TypedIntoScript, QWebEngineScript::ApplicationWorld,
                  [this, alive = std::weak_ptr<Navigation>(m_navigation),
                   id = m_navigation->latest](const QVariant& typed) {
                      if (const auto n = alive.lock(); n && n->latest == id)
                          m_typedInto = typed.typeId() != QMetaType::Bool || typed.toBool();
                  });
        m_page->setProperty("lifecycleState", 1);
        if (pageLife() != PageLife::Frozen)
            setPageInSight(true);
        break;
    case PageLife::Discarded:
        if (now != PageLife::Frozen || recommendedLife() != PageLife::Discarded || m_typedInto.value_or(true))
            return now; // not from Active; and what was typed into a form stays
        // The engine (6.4) unparents the item that showed the page while
        // destroying it, and fails if that changes the item's window or
        // visibility: the view leaves its window first, visible (out of a
        // window nothing is seen), and comes back with the next page.
        m_page->setParentItem(nullptr);
        m_page->setVisible(true);
        m_page->setProperty("lifecycleState", 2);
        if (pageLife() == PageLife::Discarded)
            releaseMemory();
        break;
    }
    return pageLife();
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
