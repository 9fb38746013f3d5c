#pragma once

#include <QString>

namespace torvane::testing {

// Checks that path, a file or a folder, is its owner's alone: a file the
// owner may read and write, a folder the owner may also enter, and nobody
// else may do anything with either. On Windows, where such files live in the
// user's profile and its ACLs keep them the user's, there is nothing to check.
void ExpectOwnerOnly(const QString& path);

} // namespace torvane::testing
