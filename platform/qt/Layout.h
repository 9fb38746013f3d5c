#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Placing widgets by twips on the screen's logical DPI, and the design fonts.
namespace torvane::platform::layout {

// The logical DPI of the screen the widget is on (of the primary screen before
// it is shown).
double logicalDpi(const QWidget* widget);

// Places widget at Left, Top, Width, Height in twips within its parent.
void place(QWidget* widget, int left, int top, int width, int height);

// Moves widget to Left, Top in twips, keeping its size.
void moveTo(QWidget* widget, int left, int top);

// Gives a top-level window its designed outer size (twips) and centres it on
// its screen.
void sizeAndCentre(QWidget* window, QSize outerTwips);

// SimSun ("宋体") at the given size when the platform has it, otherwise a CJK
// font that renders the same text (WenQuanYi Micro Hei, Noto Sans CJK).
QFont simSun(double points, bool bold = false);

} // namespace torvane::platform::layout
