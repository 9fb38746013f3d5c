#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Window geometry is designed in twips (1/1440 inch); these turn it into the
// toolkit's logical pixels at a given logical DPI (96 DPI: 15 twips a pixel).
namespace torvane::platform::twips {

constexpr int PerInch = 1440;

constexpr int ToPixels(int twips, double dpi)
{
    const double px = twips * dpi / PerInch;
    return int(px < 0 ? px - 0.5 : px + 0.5);
}

constexpr int FromPixels(int pixels, double dpi)
{
    const double tw = pixels * PerInch / dpi;
    return int(tw < 0 ? tw - 0.5 : tw + 0.5);
}

constexpr QRect Rect(int left, int top, int width, int height, double dpi)
{
    return QRect(ToPixels(left, dpi), ToPixels(top, dpi), ToPixels(width, dpi), ToPixels(height, dpi));
}

constexpr QPoint Point(int x, int y, double dpi)
{
    return QPoint(ToPixels(x, dpi), ToPixels(y, dpi));
}

// Left and Top, in twips, that centre a window of the given outer size on a
// screen of the given size (both in twips).
constexpr QPoint CentredOrigin(QSize screen, QSize window)
{
    return QPoint((screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2);
}

// The windows are designed by their outer size, frame and title bar included.
// The frame the design assumes: 3 px at each side and a 26 px title bar at
// 96 DPI, which leaves the work window's bottom bar (down to 8520 twips)
// exactly room in its 9000-twip height.
constexpr QSize ClientSizeForOuter(QSize outerTwips)
{
    return QSize(outerTwips.width() - 2 * 3 * 15, outerTwips.height() - (26 + 2 * 3) * 15);
}

} // namespace torvane::platform::twips
