#pragma once

#include "settings/RememberedAccount.h"

#include <QString>

namespace torvane::settings {

// The login window's memory of its account: what the window's load fills the
// boxes with, and what an attempt remembers or forgets before anything is
// sent. Each call reads or writes at once; none of them asks the user.
class AccountMemory {
public:
    virtual ~AccountMemory() = default;

    // The remembered account, with its password only while RemUser is 1.
    // Never fails: what cannot be read comes back empty.
    virtual RememberedAccount load() = 0;
    // Remembers account and password as typed. False when the settings file
    // could not be written (a credential store that refuses the password is
    // not a failure of the file).
    virtual bool save(const QString& account, const QString& password) = 0;
    // Forgets the remembered account and every password kept for it. False
    // when the settings file could not be written.
    virtual bool forget() = 0;
};

} // namespace torvane::settings
