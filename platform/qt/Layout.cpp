/*
 * Converts twip measurements to pixels to place, move and centre widgets, and builds the design
 * font. The geometry functions take their scale from logicalDpi() at the time of the call; nothing
 * here rescales a widget that later changes screens.
 */
#include "platform/qt/Layout.h"

#include "platform/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>

namespace torvane::platform::layout {

double logicalDpi(const QWidget* widget)
{
    // widget may be null; 96 DPI applies when there is no screen at all.
    const QScreen* screen = widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

void place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(twips::rect(left, top, width, height, logicalDpi(widget)));
}

void moveTo(QWidget* widget, int left, int top)
{
    widget->move(twips::point(left, top, logicalDpi(widget)));
}

void sizeAndCentre(QWidget* window, QSize outerTwips)
{
    const double dpi = logicalDpi(window);
    const QSize client = twips::clientSizeForOuter(outerTwips);
    // Qt sizes a window without its frame, hence the client size here but the outer size for the
    // centring below.
    window->setFixedSize(twips::toPixels(client.width(), dpi), twips::toPixels(client.height(), dpi));

    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize screenTwips(twips::fromPixels(area.width(), dpi), twips::fromPixels(area.height(), dpi));
    const QPoint origin = twips::centredOrigin(screenTwips, outerTwips);
    // A screen need not start at (0, 0): with its left edge at 1920, an origin 300 pixels in
    // becomes 2220.
    window->move(area.topLeft() + twips::point(origin.x(), origin.y(), dpi));
}

QFont simSun(double points, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("NSimSun"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace torvane::platform::layout
