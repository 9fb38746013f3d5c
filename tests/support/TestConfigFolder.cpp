/*
 * Swaps in the test's application name and XDG_CONFIG_HOME around the system's own keepApart and
 * giveBack.
 */
#include "tests/support/TestConfigFolder.h"

#include <QCoreApplication>

namespace torvane::testing {

TestConfigFolder::TestConfigFolder(const QString& root)
    : m_root(root), m_savedName(QCoreApplication::applicationName()), m_savedConfig(qgetenv("XDG_CONFIG_HOME"))
{
    QCoreApplication::setApplicationName(QStringLiteral("Torvane"));
    qputenv("XDG_CONFIG_HOME", (m_root + QStringLiteral("/config")).toLocal8Bit());
    keepApart();
}

TestConfigFolder::~TestConfigFolder()
{
    // Before the name changes back: on Windows giveBack finds the folder to empty by it.
    giveBack();
    QCoreApplication::setApplicationName(m_savedName);
    qputenv("XDG_CONFIG_HOME", m_savedConfig);
}

} // namespace torvane::testing
