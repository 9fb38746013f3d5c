/*
 * Moves the keyboard focus between a window's controls and the page window embedded in it.
 * Entering can take two steps: Tab onto the container records a direction in m_pendingEntry and
 * asks for the page's window to be activated, then the focus window signal completes or drops the
 * entry. Leaving walks the window's focus chain from the container.
 */
#include "platform/webengine/PageFocus.h"

#include "platform/webengine/PageKeys.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickView>
#include <QWidget>

namespace torvane::platform {

PageFocus::PageFocus(QWidget* container, QQuickView* window, QQuickItem* root)
    : m_container(container), m_window(window), m_root(root)
{
    // Tab from the window's controls goes into the page, and on out of it.
    m_container->setFocusPolicy(Qt::TabFocus);
    m_container->installEventFilter(this);
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
        switch (WaitingEntryOnFocusWindow(focus != nullptr, focus && focus == m_window)) {
        case WaitingEntry::Enter:
            enterWaiting();
            break;
        case WaitingEntry::Drop:
            m_pendingEntry.reset();
            break;
        case WaitingEntry::Wait:
            break;
        }
    });
}

bool PageFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (const std::optional<bool> forward = PageEntryFor(static_cast<QFocusEvent*>(event)->reason())) {
            enter(*forward);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void PageFocus::enter(bool forward)
{
    // The page's items take the focus only once its window has the focus.
    m_pendingEntry = forward;
    // When the page's window already has the focus no change signal would follow, so the entry is
    // made at once.
    if (m_window && QGuiApplication::focusWindow() == m_window)
        enterWaiting();
    else if (m_window)
        m_window->requestActivate();
}

void PageFocus::enterWaiting()
{
    if (!m_pendingEntry || !m_root)
        return;
    const bool forward = *m_pendingEntry;
    // Cleared before the call, so one Tab enters at most once even if enter() makes the focus
    // window change again.
    m_pendingEntry.reset();
    QMetaObject::invokeMethod(m_root, "enter", Q_ARG(QVariant, forward));
}

void PageFocus::leave(bool forward)
{
    if (!m_container || !m_container->parentWidget())
        return;
    // The next (or previous) control of the window that Tab would reach.
    QWidget* window = m_container->window();
    QWidget* target = nullptr;
    // The focus chain is a ring: coming back to the container means no control qualified, and
    // target stays null.
    for (QWidget* w = m_container;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == m_container)
            break;
        // TabFocus is one bit of the policy: a StrongFocus control has it, a ClickFocus one does
        // not.
        const TabCandidate candidate{w->window() == window, bool(w->focusPolicy() & Qt::TabFocus),
                                     w->isVisibleTo(window), w->isEnabled()};
        if (TabStopsAt(candidate)) {
            target = w;
            break;
        }
    }
    // The keys go to the active window, so the top-level window is activated before its control
    // takes the focus.
    window->activateWindow();
    if (target)
        target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

} // namespace torvane::platform
