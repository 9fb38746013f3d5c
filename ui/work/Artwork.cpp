#include "ui/work/Artwork.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <functional>
#include <span>

namespace torvane::ui::work::artwork {

namespace {

const QColor Blue(0x2B, 0x7D, 0xE9);
const QColor DeepBlue(0x14, 0x56, 0xB8);
const QColor Amber(0xFF, 0xB4, 0x00);
const QColor Green(0x2F, 0xAA, 0x4F);
const QColor Frame(0x9D, 0xBB, 0xE0);
const QColor TextGrey(0xB4, 0xBE, 0xCA);

// A transparent picture of the given size in logical pixels, sharp on
// high-density screens, painted by draw in logical coordinates.
QPixmap paint(QSize size, const std::function<void(QPainter&)>& draw, qreal ratio = 0)
{
    if (ratio <= 0)
        ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return pixmap;
}

} // namespace

void DrawProgramIcon(QPainter& p, qreal side)
{
    QLinearGradient fill(0, 0, 0, side);
    fill.setColorAt(0, Blue);
    fill.setColorAt(1, DeepBlue);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0.5, 0.5, side - 1, side - 1), side / 5, side / 5);

    // Three bars rising to the right; the tallest in amber.
    const qreal unit = side / 24;
    const qreal base = 20 * unit;
    const qreal width = 4 * unit;
    const qreal heights[] = {6 * unit, 10 * unit, 14 * unit};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(i == 2 ? Amber : QColor(Qt::white));
        p.drawRoundedRect(QRectF((4 + 6 * i) * unit, base - heights[i], width, heights[i]), unit, unit);
    }
}

namespace {

void drawBadgeDisc(QPainter& p)
{
    QLinearGradient fill(0, 0, 0, 16);
    fill.setColorAt(0, Blue);
    fill.setColorAt(1, DeepBlue);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(1, 1, 14, 14));
}

} // namespace

namespace {

// The program's icon drawn afresh at whatever size is asked for: a task
// switcher's 256 pixels on a high-density screen is as sharp as the 16 of a
// menu. The sizes it names are those the desktop picks from: a tray host is
// handed one pixmap of each, and so is the X server for a window, each drawn
// as the window first shows.
class ProgramIconEngine final : public QIconEngine {
public:
    explicit ProgramIconEngine(std::span<const int> namedSides) : m_namedSides(namedSides) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(rect.width(), rect.height());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
        DrawProgramIcon(*painter, side);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int side : m_namedSides)
            sizes.append(QSize(side, side));
        return sizes;
    }

    QString key() const override { return QStringLiteral("torvane-program-icon"); }
    QIconEngine* clone() const override { return new ProgramIconEngine(m_namedSides); }

private:
    std::span<const int> m_namedSides;
};

} // namespace

QIcon ProgramIcon()
{
    return QIcon(new ProgramIconEngine(ProgramIconSizes));
}

QIcon WindowIcon()
{
    return QIcon(new ProgramIconEngine(WindowIconSizes));
}

QPixmap WorkPicture()
{
    return paint(QSize(137, 113), [](QPainter& p) {
        // The panel.
        QLinearGradient panel(0, 0, 0, 113);
        panel.setColorAt(0, QColor(0xEE, 0xF5, 0xFF));
        panel.setColorAt(1, QColor(0xDB, 0xE9, 0xFB));
        p.setPen(QPen(Frame, 1));
        p.setBrush(panel);
        p.drawRoundedRect(QRectF(3.5, 3.5, 130, 106), 8, 8);

        // The search box and its button.
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(13.5, 13.5, 88, 14), 3, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(Blue);
        p.drawRoundedRect(QRectF(104, 13, 20, 15), 3, 3);
        p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(113, 19.5), 3.2, 3.2);
        p.drawLine(QPointF(115.4, 21.9), QPointF(118, 24.5));

        // Ranked results: the first one marked in amber.
        const int widths[] = {74, 62, 50};
        for (int i = 0; i < 3; ++i) {
            const qreal y = 38 + 12 * i;
            p.setPen(Qt::NoPen);
            p.setBrush(i == 0 ? Amber : Blue);
            p.drawRoundedRect(QRectF(14, y, 7, 7), 1.5, 1.5);
            p.setBrush(TextGrey);
            p.drawRoundedRect(QRectF(25, y + 1.5, widths[i], 4), 2, 2);
        }

        // The rising trend with its arrow head.
        QPainterPath trend;
        trend.moveTo(16, 98);
        trend.lineTo(36, 86);
        trend.lineTo(50, 91);
        trend.lineTo(74, 72);
        p.setPen(QPen(Green, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(trend);
        QPainterPath head;
        head.moveTo(80, 67);
        head.lineTo(68.5, 69.5);
        head.lineTo(75.5, 78.5);
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(Green);
        p.drawPath(head);

        // The magnifier over the corner.
        p.setPen(QPen(DeepBlue, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(112, 90), QPointF(123, 101));
        p.setPen(QPen(Blue, 4));
        p.setBrush(QColor(255, 255, 255, 170));
        p.drawEllipse(QPointF(100, 78), 14, 14);
    });
}

QPixmap VersionBadge()
{
    return paint(QSize(16, 16), [](QPainter& p) {
        drawBadgeDisc(p);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(8, 4.8), 1.3, 1.3);
        p.drawRoundedRect(QRectF(6.9, 7, 2.2, 5.8), 1, 1);
    });
}

QPixmap SiteBadge()
{
    return paint(QSize(16, 16), [](QPainter& p) {
        drawBadgeDisc(p);
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(4.5, 2, 7, 12));
        p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
        p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
        p.drawLine(QPointF(3, 4.8), QPointF(13, 4.8));
        p.drawLine(QPointF(3, 11.2), QPointF(13, 11.2));
    });
}

} // namespace torvane::ui::work::artwork
