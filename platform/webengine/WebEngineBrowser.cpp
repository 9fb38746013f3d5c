#include "platform/webengine/WebEngineBrowser.h"

#include "platform/qt/FetchWait.h"
#include "platform/qt/Layout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace torvane::platform {

namespace {

constexpr int Top = 840;
constexpr int Width = 12195;
constexpr int Height = 7215;
constexpr int HiddenLeft = 20000;

// The page body, when the document is text: an HTML page, or a plain-text
// answer, which the browser shows as a body holding the text (whatever its
// charset). A download, an image, or any other document that is not text has
// no body to read or style.
const QString TextDocumentBody = QStringLiteral(
    "((document.contentType === 'text/html' || document.contentType === 'application/xhtml+xml'"
    " || document.contentType === 'text/plain') ? document.body : null)");

const QString BodyTextScript =
    QStringLiteral("(function () { var body = %1; return body ? body.innerText : null; })()").arg(TextDocumentBody);

QString bodyStyleScript(const QString& member, const QString& value)
{
    const QByteArray args = QJsonDocument(QJsonArray{member, value}).toJson(QJsonDocument::Compact);
    return QStringLiteral("(function (a) { var body = %1; if (body) body.style[a[0]] = a[1]; })(%2)")
        .arg(TextDocumentBody, QString::fromUtf8(args));
}

} // namespace

struct WebEngineBrowser::Navigation {
    quint64 latest = 0;     // navigate() calls so far
    quint64 reportable = 0; // the engine's reports about pages before it have all arrived
    bool due = false;       // the latest navigation's page-finished is still to come
    bool pageKept = false;  // the latest navigation ended without a page of its own
};

WebEngineBrowser::WebEngineBrowser(QWidget* parent)
    : m_profile(std::make_unique<QWebEngineProfile>()) // off the record: cookies in memory
    , m_view(new QWebEngineView(parent))
    , m_navigation(std::make_shared<Navigation>())
{
    m_page = new QWebEnginePage(m_profile.get(), m_view);
    m_view->setPage(m_page);
    layout::place(m_view, HiddenLeft, Top, Width, Height);

    QObject::connect(m_page, &QWebEnginePage::loadingChanged, m_page,
                     [this, alive = std::weak_ptr<Navigation>(m_navigation)](const QWebEngineLoadingInfo& info) {
                         if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus || alive.expired())
                             return;
                         Navigation& n = *m_navigation;
                         if (!n.due || n.reportable != n.latest)
                             return; // a page asked for earlier, or one the user opened from the page
                         n.due = false;
                         // Stopped: a download or an answer with no content; the old page stays.
                         n.pageKept = info.status() == QWebEngineLoadingInfo::LoadStoppedStatus;
                         // While a fetch waits the report is held; it still counts
                         // if no other page has been asked for by then.
                         FetchWait::runWhenFree(m_page, [this, id = n.latest] {
                             if (m_navigation->latest == id)
                                 firePageFinished();
                         });
                     });
}

WebEngineBrowser::~WebEngineBrowser()
{
    m_navigation.reset(); // the engine's pending callbacks find the browser gone
    delete m_view.data(); // with its page, before the profile
}

QWidget* WebEngineBrowser::widget() const
{
    return m_view;
}

void WebEngineBrowser::navigate(const QString& url)
{
    if (!m_page)
        return;
    Navigation& n = *m_navigation;
    const quint64 id = ++n.latest;
    n.due = true;
    n.pageKept = false;
    // The engine reports the end of a load through a queued call. Calls queued
    // before this one are about pages asked for earlier; those queued after it
    // may be about this navigation.
    QTimer::singleShot(0, m_page, [alive = std::weak_ptr<Navigation>(m_navigation), id] {
        if (const auto n = alive.lock(); n && n->latest == id)
            n->reportable = id;
    });
    m_page->load(QUrl(url));
}

void WebEngineBrowser::setBodyStyle(const QString& member, const QString& value)
{
    if (!m_page || m_navigation->pageKept)
        return;
    m_page->runJavaScript(bodyStyleScript(member, value), QWebEngineScript::ApplicationWorld);
}

void WebEngineBrowser::readBodyText(std::function<void(std::optional<QString>)> done)
{
    if (!m_page)
        return;
    // While a fetch waits the answer is held, and it is dropped if another
    // page has been asked for by then.
    auto deliver = [page = m_page, alive = std::weak_ptr<Navigation>(m_navigation), id = m_navigation->latest,
                    done = std::move(done)](std::optional<QString> text) {
        FetchWait::runWhenFree(page, [alive, id, done, text = std::move(text)] {
            if (const auto n = alive.lock(); n && n->latest == id)
                done(text);
        });
    };
    if (m_navigation->pageKept) {
        QTimer::singleShot(0, m_page, [deliver] { deliver(std::nullopt); });
        return;
    }
    m_page->runJavaScript(BodyTextScript, QWebEngineScript::ApplicationWorld, [deliver](const QVariant& result) {
        deliver(result.typeId() == QMetaType::QString ? std::optional(result.toString()) : std::nullopt);
    });
}

void WebEngineBrowser::moveTo(int leftTwips)
{
    if (m_view)
        layout::moveTo(m_view, leftTwips, Top);
}

} // namespace torvane::platform
