#include "platform/webengine/PageLifeView.h"

#include "platform/webengine/PageLife.h"

#include <QMetaObject>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <QUrl>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace torvane::platform {

namespace {

constexpr int ReleaseAfterDiscardMs = 2000;

// The view's LifecycleState: Active 0, Frozen 1, Discarded 2.
Browser::PageLife lifeOf(int state)
{
    switch (state) {
    case 1:
        return Browser::PageLife::Frozen;
    case 2:
        return Browser::PageLife::Discarded;
    default:
        return Browser::PageLife::Active;
    }
}

} // namespace

using PageLife = Browser::PageLife;

PageLifeView::PageLifeView(QQuickView* window, QQuickItem* page, QObject* context, std::function<void()> askTypedInto)
    : m_window(window), m_page(page), m_context(context), m_askTypedInto(std::move(askTypedInto))
{
}

PageLife PageLifeView::life() const
{
    return m_page ? lifeOf(m_page->property("lifecycleState").toInt()) : PageLife::Active;
}

PageLife PageLifeView::recommendedLife() const
{
    return lifeOf(m_page->property("recommendedState").toInt());
}

void PageLifeView::setInSight(bool inSight)
{
    if (inSight && !m_page->parentItem() && m_window) { // back from being discarded
        m_page->setParentItem(m_window->contentItem());
        m_page->setSize(m_window->size());
    }
    if (m_page->isVisible() != inSight)
        m_page->setVisible(inSight);
}

void PageLifeView::bringBack()
{
    if (!m_page)
        return;
    // The refused load's reports come before the next page's and count for nothing.
    const bool discarded = life() == PageLife::Discarded;
    m_page->setProperty("refusedUrl", discarded ? m_page->property("url").toUrl().toString() : QString());
    setInSight(true);
    if (discarded) {
        m_page->setProperty("lifecycleState", 0);
        QMetaObject::invokeMethod(m_page, "stop");
        m_page->setProperty("refusedUrl", QString());
    }
}

void PageLifeView::releaseMemory()
{
    // What drew the page goes too; and once the engine has let go of the
    // page's objects (it does so shortly after, in turns of its own), the
    // heap hands the freed memory back to the system.
    if (m_window)
        m_window->releaseResources();
    if (!m_context)
        return;
    QTimer::singleShot(ReleaseAfterDiscardMs, m_context, [] {
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    });
}

PageLife PageLifeView::setLife(PageLife wanted)
{
    if (!m_page)
        return PageLife::Active;
    PageLifeFacts facts{life(), std::nullopt, m_typedInto};
    const EngineAsked asked = EngineAskedFor(wanted, facts.now);
    if (asked == EngineAsked::OutOfSight)
        setInSight(false);
    if (asked != EngineAsked::No)
        facts.recommended = recommendedLife();
    switch (PageLifeStepTo(wanted, facts)) {
    case PageLifeStep::Stay:
        if (asked == EngineAsked::OutOfSight)
            setInSight(true); // still loading, playing sound, ...: it stays as it was
        return facts.now;
    case PageLifeStep::Activate:
        setInSight(true); // the engine makes a page it shows active
        m_page->setProperty("lifecycleState", 0);
        break;
    case PageLifeStep::Freeze:
        // Whether a form on it has been filled in is asked before the page
        // stops running; until the answer is in, the page is not discarded.
        m_typedInto.reset();
        if (m_askTypedInto)
            m_askTypedInto();
        m_page->setProperty("lifecycleState", 1);
        if (life() != PageLife::Frozen)
            setInSight(true);
        break;
    case PageLifeStep::Discard:
        // The engine (6.4) unparents the item that showed the page while
        // destroying it, and fails if that changes the item's window or
        // visibility: the view leaves its window first, visible (out of a
        // window nothing is seen), and comes back with the next page.
        m_page->setParentItem(nullptr);
        m_page->setVisible(true);
        m_page->setProperty("lifecycleState", 2);
        if (life() == PageLife::Discarded)
            releaseMemory();
        break;
    }
    return life();
}

} // namespace torvane::platform
