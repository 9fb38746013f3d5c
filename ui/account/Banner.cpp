/*
 * Paints the banner in layers: the gradient band, three short bars, the lens ring and handle over
 * them, and the name last. The name's outline steps become a painter path on the first paint, kept
 * in m_name so that later paints only fill it.
 */
#include "ui/account/Banner.h"

#include "ui/account/BannerNameOutline.h"

#include <QLinearGradient>
#include <QPainter>

namespace torvane::ui::account {

namespace {

// Where the name's baseline starts in the banner.
constexpr QPointF NameOrigin(60, 37);

QPainterPath namePath()
{
    QPainterPath path;
    for (const OutlineStep& step : BannerNameOutline) {
        switch (step.op) {
        case OutlineStep::Op::MoveTo:
            path.moveTo(step.x1, step.y1);
            break;
        case OutlineStep::Op::LineTo:
            path.lineTo(step.x1, step.y1);
            break;
        case OutlineStep::Op::CubicTo:
            path.cubicTo(step.x1, step.y1, step.x2, step.y2, step.x3, step.y3);
            break;
        }
    }
    // The steps are relative to the baseline origin; one shift here lets the path be filled in
    // widget coordinates.
    return path.translated(NameOrigin);
}

} // namespace

Banner::Banner(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Banner"));
    setFixedSize(Width, Height);
    // Every pixel is painted: nothing behind it needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Banner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient band(0, 0, Width, Height);
    band.setColorAt(0, QColor(18, 62, 140));
    band.setColorAt(1, QColor(46, 128, 210));
    p.fillRect(QRect(0, 0, Width, Height), band);

    // Result lines seen through the glass.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 110));
    const int lineWidths[] = {14, 10, 12};
    // Tops fall at 17, 23 and 29, and the longest bar ends at x = 37, inside the lens, which spans
    // 18 to 42.
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(23, 17 + i * 6, lineWidths[i], 3), 1.5, 1.5);
    // With the brush still set, the ellipse would be filled and veil the bars.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(QPointF(30, 24), 12, 12);
    p.drawLine(QPointF(39, 33), QPointF(47, 42));

    if (m_name.isEmpty())
        m_name = namePath();
    p.fillPath(m_name, Qt::white);
}

} // namespace torvane::ui::account
