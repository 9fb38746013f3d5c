#pragma once

#include <QObject>
#include <QPointer>

#include <optional>

class QEvent;
class QQuickItem;
class QQuickView;
class QWidget;

namespace torvane::platform {

// Tab into and out of the page (what the keys do: PageKeys.h). Tab from the
// window's controls enters the page at its first element (Shift+Tab at its
// last), once the page's own window has the focus; Tab past the page's last
// element (Shift+Tab before its first) leaves it for the window's next
// (previous) control.
class PageFocus final : public QObject {
    Q_OBJECT
public:
    // container shows window, whose root item enters the page by its
    // enter(forward); root is null when the view could not be made. The
    // container takes the focus by Tab from now on.
    PageFocus(QWidget* container, QQuickView* window, QQuickItem* root);

    // The page reports the focus leaving it: past its last element (forward)
    // or before its first.
    void leave(bool forward);

protected:
    // The container taking the focus by Tab or Shift+Tab: the page takes it,
    // at its first or last element. (The container itself would pass the
    // focus on instead when the page had it last.)
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enter(bool forward);
    void enterWaiting();

    QPointer<QWidget> m_container;
    QPointer<QQuickView> m_window;
    QPointer<QQuickItem> m_root;
    // The focus came in by Tab (true) or Shift+Tab (false) and is to go to
    // the page's first or last element once its window is active.
    std::optional<bool> m_pendingEntry;
};

} // namespace torvane::platform
