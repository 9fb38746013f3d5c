#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

class QFrame;
class QLabel;
class QLineEdit;
class QWidget;

// Placing widgets by twips on the screen's logical DPI, and the design fonts.
namespace torvane::widgets::layout {

// The logical DPI of the screen the widget is on (of the primary screen before
// it is shown).
double LogicalDpi(const QWidget* widget);

// Places widget at Left, Top, Width, Height in twips within its parent.
void Place(QWidget* widget, int left, int top, int width, int height);

// Moves widget to Left, Top in twips, keeping its size.
void MoveTo(QWidget* widget, int left, int top);

// Moves widget like MoveTo, and hides it while it lies wholly outside its
// parent (a page put out of sight at Left 20000): then it takes no focus and
// no keys, and screen readers pass it by.
void MoveWithinParent(QWidget* widget, int left, int top);

// Gives a top-level window its designed outer size (twips) and centres it on
// its screen.
void SizeAndCentre(QWidget* window, QSize outerTwips);

// A label named name at Left, Top (twips) that sizes itself to its plain text.
QLabel* AddLabel(QWidget* parent, const QString& name, const QString& text, int left, int top);

// A text box named name at Left, Top, Width, Height (twips) within parent.
QLineEdit* AddBox(QWidget* parent, const QString& name, int left, int top, int width, int height);

// A 1-pixel line in colour from (x1, y1) to (x2, y2) in twips, horizontal or vertical.
QFrame* AddLine(QWidget* parent, const QString& name, QColor colour, int x1, int y1, int x2, int y2);

// SimSun ("宋体") at the given size when the platform has it, otherwise a CJK
// font that renders the same text (WenQuanYi Micro Hei, Noto Sans CJK).
QFont SimSun(double points, bool bold = false);

} // namespace torvane::widgets::layout
