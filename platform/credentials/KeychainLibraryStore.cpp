/*
 * Passes credential requests on to a store made by a library that is loaded at run time. Reading,
 * writing and removing each go through store(), which makes one attempt to find the library,
 * resolve its factory function and build the real store. Later calls reuse that outcome, be it a
 * store or nullptr.
 */
#include "platform/credentials/KeychainLibraryStore.h"

#include "platform/Log.h"
#include "platform/ProgramLibraries.h"

#include <QLibrary>

namespace torvane::platform {

KeychainLibraryStore::KeychainLibraryStore(QStringList folders, QString service)
    : m_folders(std::move(folders)), m_service(std::move(service))
{
}

KeychainLibraryStore::~KeychainLibraryStore() = default;

CredentialStore* KeychainLibraryStore::store()
{
    if (m_opened)
        return m_store.get();
    // Set before the attempt, so a failure is remembered too: later calls return the empty m_store
    // without searching or logging again.
    m_opened = true;
    const QString path = FindProgramLibrary(m_folders, KeychainLibraryName, log::keyring());
    if (path.isEmpty()) {
        qCWarning(log::keyring).noquote()
            << QStringLiteral("the keyring library %1 is in none of %2, so passwords "
                              "are neither read from the keyring nor kept in it in "
                              "this run")
                   .arg(ProgramLibraryFileName(KeychainLibraryName), m_folders.join(QStringLiteral(", ")));
        return nullptr;
    }
    // Never unloaded: the store it makes runs its code.
    QLibrary library(path);
    // resolve() loads the library first, so a failed load and a missing symbol both give null
    // here.
    const auto create = reinterpret_cast<CreateKeychainStore>(library.resolve(CreateKeychainStoreSymbol));
    if (!create) {
        qCWarning(log::keyring) << "the keyring library cannot be used, so passwords are neither read from "
                                   "the keyring nor kept in it in this run:"
                                << library.errorString();
        return nullptr;
    }
    // The factory returns a plain new object; m_store owns it from here.
    m_store.reset(create(m_service));
    return m_store.get();
}

std::optional<QString> KeychainLibraryStore::read(const QString& entry)
{
    CredentialStore* keyring = store();
    return keyring ? keyring->read(entry) : std::nullopt;
}

bool KeychainLibraryStore::write(const QString& entry, const QString& secret)
{
    CredentialStore* keyring = store();
    return keyring && keyring->write(entry, secret);
}

bool KeychainLibraryStore::remove(const QString& entry)
{
    CredentialStore* keyring = store();
    // Without a library this is false, even for an entry that never existed.
    return keyring && keyring->remove(entry);
}

} // namespace torvane::platform
