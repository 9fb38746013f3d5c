/*
 * Turns positions and sizes given in twips into Qt pixel geometry, and builds small child widgets
 * at such positions. LogicalDpi supplies the scale for the placing functions, which read it afresh
 * on each call and store nothing, so geometry already set does not follow a later change of screen
 * or DPI. The Add functions hand back a plain pointer, while the parent passed in owns the widget.
 */
#include "widgets/Layout.h"

#include "platform/Twips.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStringList>
#include <QWidget>

namespace torvane::widgets::layout {

double LogicalDpi(const QWidget* widget)
{
    // The horizontal DPI serves both axes; with no screen at all, 96 makes 1440 twips come to 96
    // pixels.
    const QScreen* screen = widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

void Place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(platform::twips::Rect(left, top, width, height, LogicalDpi(widget)));
}

void MoveTo(QWidget* widget, int left, int top)
{
    widget->move(platform::twips::Point(left, top, LogicalDpi(widget)));
}

void MoveWithinParent(QWidget* widget, int left, int top)
{
    MoveTo(widget, left, top);
    // Both rectangles are in the parent's coordinates, so the parent needs its final size before
    // this call. A widget that overlaps is shown even if it was hidden before.
    if (const QWidget* parent = widget->parentWidget())
        widget->setVisible(widget->geometry().intersects(parent->rect()));
}

void SizeAndCentre(QWidget* window, QSize outerTwips)
{
    const double dpi = LogicalDpi(window);
    // setFixedSize takes the size without the window frame, hence the conversion from the outer
    // size.
    const QSize client = platform::twips::ClientSizeForOuter(outerTwips);
    window->setFixedSize(platform::twips::ToPixels(client.width(), dpi),
                         platform::twips::ToPixels(client.height(), dpi));

    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize screenTwips(platform::twips::FromPixels(area.width(), dpi),
                            platform::twips::FromPixels(area.height(), dpi));
    const QPoint origin = platform::twips::CentredOrigin(screenTwips, outerTwips);
    // The origin is relative to the screen, so a screen starting at x = 1920 with an origin of 300
    // pixels puts the window at 2220.
    window->move(area.topLeft() + platform::twips::Point(origin.x(), origin.y(), dpi));
}

QLabel* AddLabel(QWidget* parent, const QString& name, const QString& text, int left, int top)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->adjustSize();
    MoveTo(label, left, top);
    return label;
}

QLineEdit* AddBox(QWidget* parent, const QString& name, int left, int top, int width, int height)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    Place(box, left, top, width, height);
    return box;
}

QFrame* AddLine(QWidget* parent, const QString& name, QColor colour, int x1, int y1, int x2, int y2)
{
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::NoFrame);
    // With no frame shape, the filled background is what draws the line.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, colour);
    line->setPalette(palette);
    const double dpi = LogicalDpi(line);
    const QPoint from = platform::twips::Point(x1, y1, dpi);
    // Equal coordinates give a thickness of 1 instead of 0: from (0, 0) to (1440, 0) at 96 DPI is
    // 96 by 1 pixels.
    line->setGeometry(QRect(from,
                            QSize(x1 == x2 ? 1 : platform::twips::ToPixels(x2 - x1, dpi),
                                  y1 == y2 ? 1 : platform::twips::ToPixels(y2 - y1, dpi))));
    return line;
}

QFont SimSun(double points, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("NSimSun"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace torvane::widgets::layout
