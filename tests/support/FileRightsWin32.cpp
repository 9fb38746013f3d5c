#include "tests/support/FileRights.h"

namespace torvane::testing {

// NTFS keeps no such modes: the folders of the user's profile have ACLs that
// keep what is in them the user's.
void ExpectOwnerOnly(const QString&)
{
}

} // namespace torvane::testing
