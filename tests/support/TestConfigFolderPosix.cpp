#include "tests/support/TestConfigFolder.h"

namespace torvane::testing {

// XDG_CONFIG_HOME says where the folder is: nothing more to do.
void TestConfigFolder::keepApart()
{
}
void TestConfigFolder::giveBack()
{
}

QString TestConfigFolder::settingsFile() const
{
    return m_root + QStringLiteral("/config/Torvane/Dud.ini");
}

} // namespace torvane::testing
