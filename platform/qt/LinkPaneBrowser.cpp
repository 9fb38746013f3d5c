/*
 * Stands in for an embedded browser with a pane that offers the requested page as a link.
 * navigate() stores the address as ShareableAddress() returns it, and the label, the link and the
 * click handler all use that stored copy. Load reports then come from the event loop, as if a page
 * had loaded. The callbacks capture this but have the pane as their context, so the pane must not
 * outlive this object.
 */
#include "platform/qt/LinkPaneBrowser.h"

#include "platform/Log.h"
#include "platform/qt/HyperLinkLabel.h"
#include "platform/qt/Layout.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace torvane::platform {

namespace {

// Where the pane sits in the work window, as the engine's view would.
constexpr int Top = 840;

const QString MissingText = QStringLiteral("内置浏览器无法加载，用户面板的页面将无法显示；其余功能不受影响。");
const QString OpenText = QStringLiteral("在您的浏览器中打开此页面");

} // namespace

QUrl ShareableAddress(const QString& url)
{
    QUrl address(url);
    // MaskCredentials serves as the detector: if it alters the text, the whole query and the user
    // info are dropped, not just the part it masked.
    if (log::MaskCredentials(url) != url) {
        address.setQuery(QString());
        address.setUserInfo(QString());
    }
    return address;
}

LinkPaneBrowser::LinkPaneBrowser(const QString& why, RunWhenFree runWhenFree)
    : m_pane(new QWidget), m_runWhenFree(runWhenFree)
{
    m_pane->setObjectName(QStringLiteral("WebInternet"));
    m_pane->setAutoFillBackground(true);
    QPalette palette = m_pane->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_pane->setPalette(palette);

    auto* message = new QLabel(MissingText + u'\n' + why, m_pane);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    m_address = new QLabel(m_pane);
    m_address->setTextFormat(Qt::PlainText);
    m_address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_address->setWordWrap(true);
    m_link = new HyperLinkLabel(OpenText, m_pane);
    // Stays disabled until navigate() supplies a valid, non-empty address.
    m_link->setEnabled(false);
    QObject::connect(m_link, &HyperLinkLabel::clicked, m_pane, [this] {
        // Only an http(s) address is opened; anything else is refused there.
        openWebAddress(m_target.toString());
    });

    auto* column = new QVBoxLayout(m_pane);
    column->setContentsMargins(24, 24, 24, 24);
    column->addWidget(message);
    column->addSpacing(12);
    column->addWidget(m_address);
    column->addWidget(m_link, 0, Qt::AlignLeft);
    column->addStretch();
}

LinkPaneBrowser::~LinkPaneBrowser()
{
    // If the pane was already destroyed, the QPointer is null and this does nothing. Otherwise it
    // also cancels the pending timers that capture this.
    delete m_pane.data();
}

QWidget* LinkPaneBrowser::widget() const
{
    return m_pane;
}

void LinkPaneBrowser::setOnAnyLoadEnded(std::function<void()> onLoadEnded)
{
    m_onAnyLoadEnded = std::move(onLoadEnded);
}

void LinkPaneBrowser::navigate(const QString& url)
{
    if (!m_pane)
        return;
    m_target = ShareableAddress(url);
    m_address->setText(m_target.toString());
    m_link->setEnabled(m_target.isValid() && !m_target.isEmpty());
    qCDebug(log::browser) << "no built-in browser: offering" << log::MaskCredentials(m_target.toString(QUrl::FullyEncoded));
    // Like a page that has loaded: once the caller is done.
    QTimer::singleShot(0, m_pane, [this] {
        // Called directly, even during a fetch's wait; only the page-finished report goes through
        // m_runWhenFree.
        if (m_onAnyLoadEnded)
            m_onAnyLoadEnded();
        m_runWhenFree(m_pane, [this] { firePageFinished(); });
    });
}

void LinkPaneBrowser::readBodyText(std::function<void(std::optional<QString>)> done)
{
    // Once the pane is gone, done is never called, not even with an empty result.
    if (m_pane)
        QTimer::singleShot(0, m_pane, [this, done = std::move(done)] {
            m_runWhenFree(m_pane, [done] { done(std::nullopt); });
        });
}

void LinkPaneBrowser::moveTo(int leftTwips)
{
    if (!m_pane)
        return;
    layout::moveWithinParent(m_pane, leftTwips, Top);
}

} // namespace torvane::platform
