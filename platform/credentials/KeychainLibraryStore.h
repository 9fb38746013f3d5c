#pragma once

#include "platform/CredentialStore.h"

#include <QStringList>

#include <memory>

namespace torvane::platform {

// The program's keyring library, libtorvane-keychain.so: KeychainCredentialStore
// with QtKeychain behind it, made by the entry point below.
inline constexpr char KeychainLibraryName[] = "torvane-keychain";
inline constexpr char CreateKeychainStoreSymbol[] = "torvane_create_keychain_store";
using CreateKeychainStore = CredentialStore* (*)(const QString& service);

// The keyring, from the program's keyring library, opened the first time the
// store is asked for anything: until a password is read or kept, neither
// QtKeychain nor the library is in the process (the login window shows
// without them when no account is remembered). The library is looked for in
// folders, in order, and never unloaded; its store keeps entries under the
// service name. Without it the store behaves as an unreachable one (nothing
// read, writes refused), and the log says so once.
class KeychainLibraryStore final : public CredentialStore {
public:
    explicit KeychainLibraryStore(QStringList folders, QString service = QStringLiteral("Torvane"));
    ~KeychainLibraryStore() override;

    std::optional<QString> read(const QString& entry) override;
    bool write(const QString& entry, const QString& secret) override;
    bool remove(const QString& entry) override;

private:
    CredentialStore* store(); // nullptr without the library

    QStringList m_folders;
    QString m_service;
    bool m_opened = false;
    std::unique_ptr<CredentialStore> m_store;
};

} // namespace torvane::platform
