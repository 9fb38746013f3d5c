#include "platform/widgets/Layout.h"

#include "platform/Twips.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStringList>
#include <QWidget>

namespace torvane::platform::layout {

double logicalDpi(const QWidget* widget)
{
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

void moveWithinParent(QWidget* widget, int left, int top)
{
    moveTo(widget, left, top);
    if (const QWidget* parent = widget->parentWidget())
        widget->setVisible(widget->geometry().intersects(parent->rect()));
}

void sizeAndCentre(QWidget* window, QSize outerTwips)
{
    const double dpi = logicalDpi(window);
    const QSize client = twips::clientSizeForOuter(outerTwips);
    window->setFixedSize(twips::toPixels(client.width(), dpi), twips::toPixels(client.height(), dpi));

    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize screenTwips(twips::fromPixels(area.width(), dpi), twips::fromPixels(area.height(), dpi));
    const QPoint origin = twips::centredOrigin(screenTwips, outerTwips);
    window->move(area.topLeft() + twips::point(origin.x(), origin.y(), dpi));
}

QLabel* addLabel(QWidget* parent, const QString& name, const QString& text, int left, int top)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->adjustSize();
    moveTo(label, left, top);
    return label;
}

QLineEdit* addBox(QWidget* parent, const QString& name, int left, int top, int width, int height)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    place(box, left, top, width, height);
    return box;
}

QFrame* addLine(QWidget* parent, const QString& name, QColor colour, int x1, int y1, int x2, int y2)
{
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, colour);
    line->setPalette(palette);
    const double dpi = logicalDpi(line);
    const QPoint from = twips::point(x1, y1, dpi);
    line->setGeometry(QRect(from, QSize(x1 == x2 ? 1 : twips::toPixels(x2 - x1, dpi),
                                        y1 == y2 ? 1 : twips::toPixels(y2 - y1, dpi))));
    return line;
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
