/*
 * Turns a plain-text QLabel into a link and hands web addresses to the desktop. Left clicks and
 * the activation keys both end in activate(), which only emits clicked(), so the label itself
 * opens nothing. Hovering swaps a palette colour, and painting adds the focus frame on top of
 * QLabel's own output.
 */
#include "platform/qt/HyperLinkLabel.h"

#include "platform/qt/Accessibility.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QUrl>

namespace torvane::platform {

HyperLinkLabel::HyperLinkLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent)
{
    accessibility::installInterfaces();
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::TabFocus);
    setHovered(false);
    adjustSize();
}

void HyperLinkLabel::activate()
{
    emit clicked();
}

void HyperLinkLabel::setHovered(bool hovered)
{
    QPalette p = palette();
    // ButtonText is never written here, so it still holds the resting colour when the pointer
    // leaves.
    p.setColor(QPalette::WindowText, hovered ? QColor(0, 0, 255) : p.color(QPalette::ButtonText));
    setPalette(p);
}

void HyperLinkLabel::enterEvent(QEnterEvent* event)
{
    setHovered(true);
    QLabel::enterEvent(event);
}

void HyperLinkLabel::leaveEvent(QEvent* event)
{
    setHovered(false);
    QLabel::leaveEvent(event);
}

void HyperLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go of the button outside the label cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        activate();
    QLabel::mouseReleaseEvent(event);
}

void HyperLinkLabel::keyPressEvent(QKeyEvent* event)
{
    // Keypad Enter carries KeypadModifier, which would otherwise fail the NoModifier test below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (modifiers == Qt::NoModifier && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        // A held key keeps being consumed but activates the link only once.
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

bool openWebAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // An http address with an empty host is refused too. False can also mean that the desktop
    // failed to open the address.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace torvane::platform
