// The entry point of the program's keyring library (KeychainLibraryStore.h).
#include "platform/credentials/KeychainCredentialStore.h"
#include "platform/credentials/KeychainLibraryStore.h"

extern "C" Q_DECL_EXPORT torvane::platform::CredentialStore* torvane_create_keychain_store(const QString& service)
{
    static_assert(std::is_same_v<decltype(&torvane_create_keychain_store), torvane::platform::CreateKeychainStore>);
    return new torvane::platform::KeychainCredentialStore(service);
}
