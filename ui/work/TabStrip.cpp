#include "ui/work/TabStrip.h"

#include <QGuiApplication>
#include <QPainter>
#include <QShortcut>
#include <QStyleOptionTabWidgetFrame>
#include <QWidget>
#include <QWindow>

namespace torvane::ui::work {

namespace {

struct TabSpec {
    const char16_t* caption;
    const char* key;
    const char16_t* toolTip;
};

constexpr TabSpec Tabs[] = {
    {u" 工作中心 ", "Group1", u"开始工作、运行状况"},
    {u" 关键词管理 ", "Group2", u"关键词添加、修改、删除"},
    {u" 基本信息 ", "Group3", u"帐号注册资料"},
    {u" 关于我们 ", "Group4", u"关于本软件、帮助、说明"},
};

} // namespace

TabStrip::TabStrip(QWidget* window, std::function<void()> clicked) : QTabBar(window), m_clicked(std::move(clicked))
{
    setObjectName(QStringLiteral("tbsOptions"));
    setExpanding(false);
    setDrawBase(false);
    for (const TabSpec& tab : Tabs) {
        const int i = addTab(QString::fromUtf16(tab.caption));
        setTabData(i, QString::fromLatin1(tab.key));
        setTabToolTip(i, QString::fromUtf16(tab.toolTip));
    }
    setCurrentIndex(0);
    // A click on a tab arrives before the selection changes: select it here,
    // so that the handler reads the new tab. currentChanged then reports it,
    // or, for the tab already selected, the click itself.
    connect(this, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index < 0)
            return;
        if (index == currentIndex())
            m_clicked();
        else
            setCurrentIndex(index);
    });
    connect(this, &QTabBar::currentChanged, this, [this] { m_clicked(); });

    const struct {
        QKeyCombination keys;
        int step;
    } tabKeys[] = {{Qt::CTRL | Qt::Key_Tab, 1},
                   {Qt::CTRL | Qt::Key_PageDown, 1},
                   {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1},
                   {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1},
                   {Qt::CTRL | Qt::Key_PageUp, -1}};
    for (const auto& k : tabKeys) {
        auto* shortcut = new QShortcut(QKeySequence(k.keys), window);
        shortcut->setContext(Qt::ApplicationShortcut); // the panel page is a window of its own
        connect(shortcut, &QShortcut::activated, this, [this, window, step = k.step] {
            if (window->isActiveWindow() || HasEmbeddedFocus(window))
                this->step(step);
        });
    }
}

void TabStrip::step(int step)
{
    setCurrentIndex((currentIndex() + step + count()) % count());
}

void TabStrip::paintEvent(QPaintEvent* event)
{
    if (count() > 0) {
        QStyleOptionTabWidgetFrame frame;
        frame.initFrom(this);
        frame.rect = rect().adjusted(0, tabRect(0).height() - 1, 0, 0);
        frame.tabBarSize = QSize(tabRect(count() - 1).right() + 1, tabRect(0).height());
        frame.shape = shape();
        QPainter painter(this);
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
        // Inside its edge the frame has the pages' colour: the pages lie
        // a few pixels in from the edge, and the style's lighter fill
        // would show there as a strip (widest at the left).
        painter.fillRect(frame.rect.adjusted(2, 2, -2, -2), palette().window());
    }
    QTabBar::paintEvent(event);
}

bool HasEmbeddedFocus(const QWidget* window)
{
    const QWindow* focus = QGuiApplication::focusWindow();
    const QWindow* own = window->windowHandle();
    return focus && own && focus != own && own->isAncestorOf(focus);
}

} // namespace torvane::ui::work
