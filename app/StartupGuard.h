#pragma once

#include <QString>
#include <QStringList>

// The start-up check that keeps a second copy of the program from running.
namespace torvane::app {

// The whole command-line text after the program's name, as one text: the
// arguments joined by single spaces; empty without arguments.
QString CommandLineText(const QStringList& arguments);

// A copy is refused when another copy of the same user runs and its command
// line is not exactly "r" (case-sensitive, nothing before or after it).
bool IsRefused(bool previousInstanceRunning, const QString& commandLineText);

// The texts of the refusal message box.
inline const QString RefusalText = QStringLiteral("Torvane已经在运行，不能重复运行！");
inline const QString RefusalTitle = QStringLiteral("提示");

} // namespace torvane::app
