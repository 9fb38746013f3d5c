#pragma once

#include <QString>

#include <optional>

namespace torvane::platform {

// The user's credential store (keyring), one secret per entry name.
// Every operation returns within the store's own time limit; a store that
// cannot be reached behaves as an empty store that refuses writes.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;

    // The secret under entry, or nothing when there is none or the store
    // cannot be reached.
    virtual std::optional<QString> read(const QString& entry) = 0;

    // Stores secret under entry, replacing an earlier one. False when the
    // store cannot be reached or refuses.
    virtual bool write(const QString& entry, const QString& secret) = 0;

    // Removes entry if there is one. False when the store cannot be reached.
    virtual bool remove(const QString& entry) = 0;
};

} // namespace torvane::platform
