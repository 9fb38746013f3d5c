#pragma once

#include "platform/Browser.h"

#include <QPointer>

#include <functional>
#include <optional>

class QObject;
class QQuickItem;
class QQuickView;

namespace torvane::platform {

// The page view's life states as the engine keeps them (WebEngineView's
// lifecycleState), moved as the page-life rule decides (PageLife.h). To freeze
// a page the view is hidden (its place in the window stays as it was), since
// the engine keeps a page it shows active; a discarded page's view leaves its
// window until the next page, and what drew it goes too.
class PageLifeView {
public:
    // page is the view in window, either of them null when the view could not
    // be made (then the page counts as active, and nothing moves it). Before
    // a page is frozen askTypedInto asks it whether a form on it holds what
    // the user typed; the answer comes back through typedIntoAnswered.
    // context's timers release the memory of a discarded page.
    PageLifeView(QQuickView* window, QQuickItem* page, QObject* context, std::function<void()> askTypedInto);

    Browser::PageLife life() const;
    // As Browser::setPageLife.
    Browser::PageLife setLife(Browser::PageLife wanted);

    // Before the next page loads: a page let go comes back in sight. The
    // engine then loads a discarded page's last address again by itself: that
    // load is refused before it asks the service for anything, and stopped.
    void bringBack();

    void typedIntoAnswered(bool typed) { m_typedInto = typed; }
    // Whether the page had a form filled in when it was last frozen, once it has answered.
    std::optional<bool> typedIntoWhenFrozen() const { return m_typedInto; }

private:
    Browser::PageLife recommendedLife() const;
    void setInSight(bool inSight);
    void releaseMemory();

    QPointer<QQuickView> m_window;
    QPointer<QQuickItem> m_page;
    QPointer<QObject> m_context;
    std::function<void()> m_askTypedInto;
    // Whether the page had a form filled in when it was frozen; unknown
    // until the page has answered.
    std::optional<bool> m_typedInto;
};

} // namespace torvane::platform
