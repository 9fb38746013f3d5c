#pragma once

#include <QtGlobal>

namespace torvane::platform {

// The id of the user who runs the program, as the files that user owns carry
// it (QFileInfo::ownerId): the same in every process of that user and
// different for every other user of the machine.
uint CurrentUserId();

} // namespace torvane::platform
