#include "widgets/HyperLinkLabel.h"

#include "widgets/Accessibility.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QUrl>

namespace torvane::widgets {

HyperLinkLabel::HyperLinkLabel(const QString& caption, QWidget* parent, Look look)
    : QLabel(caption, parent), m_look(look)
{
    accessibility::InstallInterfaces();
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::TabFocus);
    if (m_look == Look::Link) {
        setForegroundRole(QPalette::Link);
        // Only the underline is the label's own: family and size still come
        // from the window.
        QFont underlined;
        underlined.setUnderline(true);
        setFont(underlined);
    } else {
        setHovered(false);
    }
    adjustSize();
}

void HyperLinkLabel::setHovered(bool hovered)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, hovered ? QColor(0, 0, 255) : p.color(QPalette::ButtonText));
    setPalette(p);
}

void HyperLinkLabel::enterEvent(QEnterEvent* event)
{
    if (m_look == Look::Caption)
        setHovered(true);
    QLabel::enterEvent(event);
}

void HyperLinkLabel::leaveEvent(QEvent* event)
{
    if (m_look == Look::Caption)
        setHovered(false);
    QLabel::leaveEvent(event);
}

void HyperLinkLabel::activate()
{
    emit clicked();
}

void HyperLinkLabel::changeEvent(QEvent* event)
{
    // A font given to a link later is underlined too.
    if (m_look == Look::Link && event->type() == QEvent::FontChange && !font().underline()) {
        QFont underlined = font();
        underlined.setUnderline(true);
        setFont(underlined);
    }
    QLabel::changeEvent(event);
}

void HyperLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        activate();
    QLabel::mouseReleaseEvent(event);
}

void HyperLinkLabel::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (modifiers == Qt::NoModifier && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        if (!event->isAutoRepeat())
            activate();
        return;
    }
    QLabel::keyPressEvent(event);
}

void HyperLinkLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.backgroundColor = palette().color(backgroundRole());
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

bool OpenWebAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace torvane::widgets
