#include "platform/linkpane/LinkPaneBrowser.h"

#include "platform/Log.h"
#include "widgets/HyperLinkLabel.h"
#include "widgets/Layout.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace torvane::platform {

namespace {

// Where the pane sits in the work window, as the engine's view would.
constexpr int Top = 840;

const QString NeedsBrowserText = QStringLiteral(
    "用户面板的页面（关键词管理、基本信息、关于我们）需要内置浏览器才能显示，本版本没有内置浏览器。");
const QString InsteadText = QStringLiteral("您可以在自己的浏览器中打开Torvane官方网站：");
const QString OpenText = QStringLiteral("打开Torvane官方网站");
const QString RestText = QStringLiteral("工作中心的其余功能不受影响。");

QLabel* addText(QWidget* pane, const QString& text)
{
    auto* label = new QLabel(pane);
    // Never markup nor a link of its own, whatever the text holds.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    return label;
}

} // namespace

QUrl ShareableAddress(const QString& url)
{
    QUrl address(url);
    if (log::MaskCredentials(url) != url) {
        address.setQuery(QString());
        address.setFragment(QString());
    }
    address.setUserInfo(QString());
    return address;
}

LinkPaneBrowser::LinkPaneBrowser(const QString& siteUrl, RunWhenFree runWhenFree)
    : m_pane(new QWidget), m_runWhenFree(runWhenFree)
{
    m_pane->setObjectName(QStringLiteral("WebInternet"));
    m_pane->setAutoFillBackground(true);
    QPalette palette = m_pane->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_pane->setPalette(palette);

    const QUrl site = ShareableAddress(siteUrl);
    const QString scheme = site.scheme().toLower();
    if (site.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !site.host().isEmpty())
        m_target = site;

    auto* column = new QVBoxLayout(m_pane);
    column->setContentsMargins(24, 24, 24, 24);
    column->addWidget(addText(m_pane, NeedsBrowserText));
    column->addSpacing(12);
    if (!m_target.isEmpty()) {
        column->addWidget(addText(m_pane, InsteadText));
        QLabel* address = addText(m_pane, m_target.toString());
        address->setObjectName(QStringLiteral("SiteAddress"));
        address->setTextInteractionFlags(Qt::TextSelectableByMouse); // to be copied
        column->addWidget(address);
        m_link = new widgets::HyperLinkLabel(OpenText, m_pane, widgets::HyperLinkLabel::Look::Link);
        m_link->setObjectName(QStringLiteral("SiteLink"));
        QObject::connect(m_link, &widgets::HyperLinkLabel::clicked, m_pane,
                         [this] { widgets::OpenWebAddress(m_target.toString(QUrl::FullyEncoded)); });
        column->addWidget(m_link, 0, Qt::AlignLeft);
        column->addSpacing(12);
    }
    column->addWidget(addText(m_pane, RestText));
    column->addStretch();
}

LinkPaneBrowser::~LinkPaneBrowser()
{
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
    // The address is kept nowhere: the sign-in's carries the password.
    qCDebug(log::browser) << "no built-in browser: the panel page" << QUrl(url).path(QUrl::FullyEncoded)
                          << "is not shown";
    // Like a page that has loaded: once the caller is done.
    QTimer::singleShot(0, m_pane, [this] {
        if (m_onAnyLoadEnded)
            m_onAnyLoadEnded();
        m_runWhenFree(m_pane, [this] { firePageFinished(); });
    });
}

void LinkPaneBrowser::readBodyText(std::function<void(std::optional<QString>)> done)
{
    if (m_pane)
        QTimer::singleShot(0, m_pane,
                           [this, done = std::move(done)] { m_runWhenFree(m_pane, [done] { done(std::nullopt); }); });
}

void LinkPaneBrowser::moveTo(int leftTwips)
{
    if (!m_pane)
        return;
    widgets::layout::MoveWithinParent(m_pane, leftTwips, Top);
}

} // namespace torvane::platform
