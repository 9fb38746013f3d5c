#include "tests/support/TestConfigFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace torvane::testing {

// Windows has no such variable: the toolkit's test folders instead of the
// user's own, emptied for each test.
void TestConfigFolder::keepApart()
{
    QStandardPaths::setTestModeEnabled(true);
    QDir(QFileInfo(settingsFile()).absolutePath()).removeRecursively();
}

void TestConfigFolder::giveBack()
{
    QDir(QFileInfo(settingsFile()).absolutePath()).removeRecursively();
    QStandardPaths::setTestModeEnabled(false);
}

QString TestConfigFolder::settingsFile() const
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("Dud.ini"));
}

} // namespace torvane::testing
