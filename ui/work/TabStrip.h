#pragma once

#include <QTabBar>

#include <functional>

namespace torvane::ui::work {

// `tbsOptions`, the work window's tab strip: the tabs 工作中心, 关键词管理,
// 基本信息 and 关于我们 along its top and a frame around the area below them,
// in which the tab pages lie. It reports every click on a tab (a repeated
// click on the selected tab included) and every other change of the
// selection, once the selection has changed. Ctrl+Tab and Ctrl+PageDown step
// to the next tab, Ctrl+Shift+Tab and Ctrl+PageUp to the previous one,
// wherever the focus is in the window, in the panel page too, as in every
// tabbed program.
class TabStrip final : public QTabBar {
public:
    // window: the strip's parent, whose keys step the tabs; clicked: as above.
    TabStrip(QWidget* window, std::function<void()> clicked);

    // The selected tab, 1 to 4.
    int selectedTab() const { return currentIndex() + 1; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void step(int step);

    std::function<void()> m_clicked;
};

// Whether the focus is in a window inside window: the panel page is a window
// of its own.
bool HasEmbeddedFocus(const QWidget* window);

} // namespace torvane::ui::work
