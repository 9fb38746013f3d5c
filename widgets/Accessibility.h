#pragma once

#include <QString>

class QLabel;
class QWidget;

// What assistive technology (a screen reader) is told about our widgets.
namespace torvane::widgets::accessibility {

// Makes every plain top-level widget (a window made straight from QWidget, as
// the login and work windows are) report the window role, and every
// HyperLinkLabel the link role with a press action. The toolkit would report
// both as a mere client area / static text. Installed once per process; call
// it before the first window is made (each window's constructor does).
void InstallInterfaces();

// The name a caption gives the control it labels: its text without the
// trailing colon and without the spaces that pad it ("密  码：" names "密码").
QString CaptionName(const QString& caption);

// caption labels box: box gets its name from the caption, and the caption is
// the box's buddy label (which screen readers report as "labelled by").
void LabelBy(QLabel* caption, QWidget* box);

} // namespace torvane::widgets::accessibility
