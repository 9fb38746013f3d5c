#include "ui/work/WindowSight.h"

#include <QEvent>
#include <QWidget>

namespace torvane::ui::work {

WindowSight::WindowSight(QWidget* window, std::function<void(bool)> changed)
    : m_window(window), m_changed(std::move(changed)), m_inSight(inSight())
{
    m_window->installEventFilter(this);
}

WindowSight::~WindowSight()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

bool WindowSight::inSight() const
{
    return m_window && m_window->isVisible() && !m_window->isMinimized();
}

bool WindowSight::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        if (const bool now = inSight(); now != m_inSight) {
            m_inSight = now;
            if (m_changed)
                m_changed(now);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace torvane::ui::work
