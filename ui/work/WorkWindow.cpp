#include "ui/work/WorkWindow.h"

#include "logic/work/CloseRequest.h"
#include "logic/work/WorkCycle.h"
#include "platform/ApplicationTitle.h"
#include "platform/Twips.h"
#include "platform/qtcore/FetchWait.h"
#include "platform/qtcore/QtEventPump.h"
#include "platform/qtcore/QtTimer.h"
#include "service/FetchTimeouts.h"
#include "ui/work/Artwork.h"
#include "ui/work/TabStrip.h"
#include "widgets/Accessibility.h"
#include "widgets/HyperLinkLabel.h"
#include "widgets/Layout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <chrono>

namespace torvane::ui::work {

namespace {

using widgets::layout::AddLabel;
using widgets::layout::AddLine;
using widgets::layout::MoveTo;
using widgets::layout::Place;

constexpr QSize OuterSizeTwips(12750, 9000);
constexpr int PageTop = 520;
constexpr int PageShownLeft = 210;
constexpr int PageHiddenLeft = -20000;
constexpr int PageWidth = 12285;
const QColor Grey(128, 128, 128);

const QString ContactText = QStringLiteral("联系我们：请访问Torvane官方网站");

QLabel* makePicture(QWidget* parent, const QString& name, const QPixmap& picture, int left, int top, int width,
                    int height)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(picture);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Place(label, left, top, width, height);
    return label;
}

} // namespace

WorkWindow::WorkWindow(const service::Session& session, const service::Catalogue& catalogue, QString siteUrl,
                       platform::Dialogs& dialogs, WorkWindowServices services, std::function<void()> endProgram,
                       QWidget* parent)
    : QWidget(parent), m_session(session), m_siteUrl(std::move(siteUrl)), m_dialogs(dialogs),
      m_services(std::move(services)), m_endProgram(std::move(endProgram)),
      m_WorkTimer(std::make_unique<platform::QtTimer>()), m_ProTimer(std::make_unique<platform::QtTimer>()),
      m_TijiaoTimer(std::make_unique<platform::QtTimer>()),
      m_WorkInets(m_services.makeFetch(service::WorkInetsTimeout)),
      m_WorkInet(m_services.makeFetch(service::WorkInetTimeout)), m_events(std::make_unique<platform::QtEventPump>())
{
    widgets::accessibility::InstallInterfaces();
    setObjectName(QStringLiteral("MyGongzuo"));
    setWindowTitle(platform::ApplicationTitle);
    setWindowIcon(artwork::WindowIcon());
    setFont(widgets::layout::SimSun(9));

    createControls();
    m_cycle = std::make_unique<logic::work::WorkCycle>(*this, *m_WorkTimer, *m_ProTimer, *m_TijiaoTimer, *m_WorkInets,
                                                       *m_WorkInet, *m_events, catalogue, m_session);
    connect(m_StartBtn, &QPushButton::clicked, this, [this] {
        m_tray->runStarted();
        m_cycle->start();
    });
    connect(m_StopBtn, &QPushButton::clicked, this, [this] { m_cycle->stop(); });

    load();
}

WorkWindow::~WorkWindow() = default;

void WorkWindow::createControls()
{
    // Bottom of the stacking order first: the tab strip frames the pages.
    m_tbsOptions = new TabStrip(this, [this] { tabClicked(); });
    Place(m_tbsOptions, 105, 200, 12450, 8000);

    // The work page, then pages 1 to 3 above it, out of sight.
    for (int i = 0; i < int(m_picOptions.size()); ++i) {
        auto* page = new QWidget(this);
        page->setObjectName(QStringLiteral("picOptions%1").arg(i));
        page->setAutoFillBackground(true);
        Place(page, i == 0 ? PageShownLeft : PageHiddenLeft, PageTop, PageWidth, 7620);
        page->setVisible(i == 0);
        m_picOptions[i] = page;
    }
    createWorkPage(m_picOptions[0]);
    createBottomBar();

    // 退出 in the icon's menu closes the window as its close button does.
    m_tray = new WorkTray(
        this, [this] { close(); }, m_services.desktop);
}

void WorkWindow::createWorkPage(QWidget* page)
{
    // Created from the bottom of the stacking order up.
    AddLabel(page, {}, QStringLiteral("状态："), 1575, 5115);
    m_Zhuangtai = AddLabel(page, QStringLiteral("Zhuangtai"), QStringLiteral("-"), 2160, 5160);
    AddLine(page, QStringLiteral("Line23"), Grey, 1560, 5430, 3960, 5430);
    AddLabel(page, {}, QStringLiteral("帐号："), 1560, 4605);
    AddLine(page, QStringLiteral("Line4"), Grey, 1560, 4965, 3960, 4965);

    m_HSeoname = AddLabel(page, QStringLiteral("HSeoname"), QStringLiteral("-"), 2160, 4605);
    m_HSeoname->setFont(widgets::layout::SimSun(9, true));
    m_HSeoname->adjustSize();

    // An etched rule across the page: grey with light grey beneath.
    AddLine(page, QStringLiteral("Line2"), Grey, 0, 2760, 12120, 2760);
    AddLine(page, QStringLiteral("Line3"), QColor(224, 224, 224), 0, 2770, 12120, 2770);

    makePicture(page, QStringLiteral("Image1"), artwork::WorkPicture(), 7920, 4440, 2055, 1695);

    m_StartBtn = new QPushButton(QStringLiteral("开 始"), page);
    m_StartBtn->setObjectName(QStringLiteral("StartBtn"));
    Place(m_StartBtn, 1680, 1920, 1100, 350);

    m_StopBtn = new QPushButton(QStringLiteral("暂 停"), page);
    m_StopBtn->setObjectName(QStringLiteral("StopBtn"));
    m_StopBtn->setEnabled(false);
    Place(m_StopBtn, 3600, 1920, 1100, 350);

    m_PBar = new QLineEdit(QStringLiteral("准备工作"), page);
    m_PBar->setObjectName(QStringLiteral("PBar"));
    m_PBar->setReadOnly(true);
    // Named for screen readers after what the first tab's tool tip calls it.
    m_PBar->setAccessibleName(QStringLiteral("运行状况"));
    QPalette palette = m_PBar->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    m_PBar->setPalette(palette);
    Place(m_PBar, 1200, 960, 6855, 255);

    // Disabled until a run starts, like the other rest states show it.
    m_ProgressBar = new QProgressBar(page);
    m_ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    m_ProgressBar->setRange(0, 100);
    m_ProgressBar->setValue(0);
    m_ProgressBar->setTextVisible(false);
    m_ProgressBar->setEnabled(false);
    Place(m_ProgressBar, 1200, 1200, 9705, 255);
}

void WorkWindow::createBottomBar()
{
    makePicture(this, QStringLiteral("SeoBottom0"), artwork::VersionBadge(), 6720, 8280, 240, 240);
    makePicture(this, QStringLiteral("SeoBottom1"), artwork::SiteBadge(), 10125, 8280, 240, 240);
    m_Dangqiangbanben = AddLabel(this, QStringLiteral("Dangqiangbanben"), {}, 7050, 8280);

    m_HyperLink11 = new widgets::HyperLinkLabel(QStringLiteral("Torvane官方网站"), this);
    m_HyperLink11->setObjectName(QStringLiteral("HyperLink11"));
    m_HyperLink11->setToolTip(ContactText);
    m_HyperLink11->adjustSize();
    MoveTo(m_HyperLink11, 10350, 8280);
    // Only an http(s) address is opened; anything else is refused there.
    connect(m_HyperLink11, &widgets::HyperLinkLabel::clicked, this, [this] { widgets::OpenWebAddress(m_siteUrl); });
}

void WorkWindow::load()
{
    widgets::layout::SizeAndCentre(this, OuterSizeTwips);

    // Without a notification area this does nothing, and the program carries on.
    m_tray->show();

    m_HSeoname->setText(m_session.SessionAccount);
    m_HSeoname->adjustSize();
    m_Dangqiangbanben->setText(QStringLiteral("当前版本：") + service::VersionTag);
    m_Dangqiangbanben->adjustSize();
}

void WorkWindow::attachBrowser(QWidget* view)
{
    m_browserView = view;
    view->setParent(this);
    if (view->objectName().isEmpty())
        view->setObjectName(QStringLiteral("WebInternet"));
    Place(view, 20000, 840, 12195, 7215);
    view->raise();
    // Out of sight until a panel tab moves it in (the browser shows itself
    // only within the window). Tab goes from the tab strip into the page.
    view->hide();
    setTabOrder(m_tbsOptions, view);
}

void WorkWindow::setOnTabClicked(std::function<void()> onTabClicked)
{
    m_onTabClicked = std::move(onTabClicked);
}

void WorkWindow::tabClicked()
{
    const bool focusInPanelPage = HasEmbeddedFocus(this);
    if (m_onTabClicked)
        m_onTabClicked();
    if (focusInPanelPage)
        keepFocusShown();
}

void WorkWindow::keepFocusShown()
{
    // The panel page keeps the focus only while the browser lies within the
    // window (a work page gives it up as it is hidden: placePage).
    const bool browserShown = m_browserView && m_browserView->isVisible()
        && m_browserView->geometry().intersects(rect());
    if (browserShown)
        return;
    activateWindow();
    m_tbsOptions->setFocus(Qt::OtherFocusReason);
}

int WorkWindow::selectedTab() const
{
    return m_tbsOptions->selectedTab();
}

void WorkWindow::placePage(int page, int leftTwips)
{
    QWidget* picture = m_picOptions.at(page);
    MoveTo(picture, leftTwips, PageTop);
    // A page out of sight is hidden too: none of its controls takes the focus
    // or a key, and screen readers pass it by. If it held the focus, the
    // focus goes to the tab strip.
    const bool shown = leftTwips + PageWidth > 0 && leftTwips < OuterSizeTwips.width();
    if (!shown && picture->isAncestorOf(QApplication::focusWidget()))
        m_tbsOptions->setFocus(Qt::OtherFocusReason);
    picture->setVisible(shown);
}

void WorkWindow::enablePage(int page)
{
    m_picOptions.at(page)->setEnabled(true);
}

void WorkWindow::setPBarText(const QString& text)
{
    // The progress ticker writes the same status ten times a second.
    if (m_PBar->text() == text)
        return;
    m_PBar->setText(text);
    m_PBar->setCursorPosition(0); // show the beginning of a long text
    m_tray->statusShown(text);
}

void WorkWindow::setProgressMaximum(int maximum)
{
    m_ProgressBar->setMaximum(maximum);
}

int WorkWindow::progressValue() const
{
    return m_ProgressBar->value();
}

void WorkWindow::setProgressValue(int value)
{
    // The bar repaints itself at once when the step shows. One paint per tick:
    // a second, scheduled one would double what a work run costs.
    m_ProgressBar->setValue(value);
}

bool WorkWindow::isProgressEnabled() const
{
    return m_ProgressBar->isEnabled();
}

void WorkWindow::setProgressEnabled(bool enabled)
{
    m_ProgressBar->setEnabled(enabled);
}

void WorkWindow::setZhuangtaiCaption(const QString& caption)
{
    m_Zhuangtai->setText(caption);
    m_Zhuangtai->adjustSize();
}

void WorkWindow::setZhuangtaiColour(logic::work::Rgb colour)
{
    QPalette palette = m_Zhuangtai->palette();
    palette.setColor(QPalette::WindowText, QColor(colour.red, colour.green, colour.blue));
    m_Zhuangtai->setPalette(palette);
}

void WorkWindow::setStartBtnEnabled(bool enabled)
{
    m_StartBtn->setEnabled(enabled);
}

void WorkWindow::setStopBtnEnabled(bool enabled)
{
    m_StopBtn->setEnabled(enabled);
}

void WorkWindow::closeEvent(QCloseEvent* event)
{
    const bool cancel = logic::work::HandleCloseRequest(
        m_StartBtn->isEnabled(), m_dialogs, [this] { m_tray->remove(); }, m_endProgram);
    if (cancel)
        event->ignore();
    else
        event->accept();
}

} // namespace torvane::ui::work
