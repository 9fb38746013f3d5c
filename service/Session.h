#pragma once

#include <QString>

namespace torvane::service {

// The signed-in user, shared by the windows. Set once by a successful login,
// both values trimmed of spaces; read by the work window, the panel and the
// work cycle.
struct Session {
    QString SessionAccount;
    QString SessionPassword;
};

} // namespace torvane::service
