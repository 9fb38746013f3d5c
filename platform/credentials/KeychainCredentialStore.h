#pragma once

#include "platform/CredentialStore.h"

#include <QString>

#include <chrono>

namespace torvane::platform {

// CredentialStore over QtKeychain: Secret Service (GNOME Keyring, KWallet) on
// Linux, Credential Manager on Windows, Keychain on macOS. Entries live under
// one service name; nothing is ever kept in a plain file.
//
// QtKeychain has no time limit of its own (a locked keyring with a display
// waits on an unlock prompt for ever), so each operation waits for its job in
// a local event loop for at most timeLimit; a job that runs out counts as an
// unreachable store. QtKeychain runs jobs one at a time, so after the first
// job that runs out the store counts as unreachable for the rest of the run
// (every store object in the process): later operations fail at once instead
// of each waiting its time limit behind the stalled job. The log says so once. User input is held back while waiting;
// timers and other events still run. Needs a QCoreApplication.
class KeychainCredentialStore final : public CredentialStore {
public:
    static constexpr std::chrono::milliseconds DefaultTimeLimit{5000};

    explicit KeychainCredentialStore(QString service = QStringLiteral("Torvane"),
                                     std::chrono::milliseconds timeLimit = DefaultTimeLimit);

    std::optional<QString> read(const QString& entry) override;
    bool write(const QString& entry, const QString& secret) override;
    bool remove(const QString& entry) override;

private:
    QString m_service;
    std::chrono::milliseconds m_timeLimit;
};

} // namespace torvane::platform
