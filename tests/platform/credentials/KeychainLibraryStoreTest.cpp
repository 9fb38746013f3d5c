/*
 * Tests the credential store that opens its keychain library at run time. An adapter with the
 * library's directory built in lets the shared contract run on that store, while two plain tests
 * look at when the library gets loaded and at what the store answers when it finds none. The
 * loading check reads the process's own memory map, so it needs a process in which nothing has
 * used the library before.
 */
#include "platform/credentials/KeychainLibraryStore.h"
#include "tests/platform/credentials/CredentialStoreContract.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

namespace torvane::testing {

namespace {

using platform::KeychainLibraryStore;

// The store from the library the build makes, as the program opens it.
class BuiltKeychainLibraryStore final : public platform::CredentialStore {
public:
    // The directory is fixed here, so the service name is the only argument left, and its default
    // also allows construction without any.
    explicit BuiltKeychainLibraryStore(const QString& service = QStringLiteral("Torvane"))
        : m_store({QStringLiteral(KEYCHAIN_LIBRARY_DIR)}, service)
    {
    }
    std::optional<QString> read(const QString& entry) override { return m_store.read(entry); }
    bool write(const QString& entry, const QString& secret) override { return m_store.write(entry, secret); }
    bool remove(const QString& entry) override { return m_store.remove(entry); }

private:
    KeychainLibraryStore m_store;
};

bool keychainMapped()
{
    // The map lists mapped files by path, so a loaded library shows up by name. A map that cannot
    // be opened also gives false; only the last expectation of the first test proves that it was
    // readable.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libqt6keychain");
}

} // namespace

// Each test runs in a process of its own (and this file's plain tests run
// before the contract's): nothing has opened the library yet.
TEST(KeychainLibraryStore, OpensTheLibraryOnlyWhenFirstAsked)
{
    ASSERT_FALSE(keychainMapped()) << "QtKeychain was in the process from the start";
    KeychainLibraryStore store({QStringLiteral(KEYCHAIN_LIBRARY_DIR)});
    EXPECT_FALSE(keychainMapped()) << "making the store opened the library";
    // No entry has this fresh name, so nullopt is the answer even with a working library; the read
    // is there to trigger the load.
    EXPECT_EQ(store.read(QStringLiteral("RememberedPassword:/tmp/%1/Dud.ini").arg(QUuid::createUuid().toString())),
              std::nullopt);
    EXPECT_TRUE(keychainMapped());
}

TEST(KeychainLibraryStore, WithoutTheLibraryNothingIsReadOrKept)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    // One folder exists but is empty, the other does not exist.
    KeychainLibraryStore store({empty.path(), empty.filePath(QStringLiteral("missing"))});
    const QString entry = QStringLiteral("RememberedPassword:/tmp/%1/Dud.ini").arg(QUuid::createUuid().toString());
    EXPECT_FALSE(store.write(entry, QStringLiteral("secret")));
    EXPECT_EQ(store.read(entry), std::nullopt);
    // With no library to ask, even removing an entry that was never written reports failure.
    EXPECT_FALSE(store.remove(entry));
}

INSTANTIATE_TYPED_TEST_SUITE_P(KeychainLibrary, CredentialStoreContract, BuiltKeychainLibraryStore);

} // namespace torvane::testing
