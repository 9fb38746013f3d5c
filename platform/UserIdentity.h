#pragma once

#include <QString>

namespace torvane::platform {

// A text naming the user who runs the program, the same in every process of
// that user and different for every other user of the machine: the numeric
// user id on POSIX systems.
QString CurrentUserId();

} // namespace torvane::platform
