/*
 * Joins the arguments into one text, which lets a second copy start or not.
 */
#include "app/StartupGuard.h"

namespace torvane::app {

QString CommandLineText(const QStringList& arguments)
{
    return arguments.mid(1).join(u' ');
}

bool IsRefused(bool previousInstanceRunning, const QString& commandLineText)
{
    // With a copy running, "torvane r" starts and "torvane r x" is refused.
    return previousInstanceRunning && commandLineText != u"r";
}

} // namespace torvane::app
