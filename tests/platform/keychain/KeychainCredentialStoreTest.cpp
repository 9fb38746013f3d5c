// Against the user's real keyring (GNOME Keyring in the test session). A
// keyring that cannot be reached fails these tests.
#include "platform/keychain/KeychainCredentialStore.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QUuid>

using torvane::platform::KeychainCredentialStore;

namespace {

// Works on entries in the real keyring, so TearDown removes both names after each test. gtest runs
// it even when an ASSERT ended the test early.
class Keyring : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The results are ignored: a test may have removed an entry already or not have written
        // it.
        for (const QString& entry : {m_entry, m_other})
            m_store.remove(entry);
    }

    KeychainCredentialStore m_store;
    // Fresh names, so that runs never see each other's entries.
    const QString m_entry = QStringLiteral("RememberedPassword:/tmp/%1/Dud.ini").arg(QUuid::createUuid().toString());
    const QString m_other = QStringLiteral("RememberedPassword:/tmp/%1/Dud.ini").arg(QUuid::createUuid().toString());
};

TEST_F(Keyring, WritesReadsReplacesAndRemoves)
{
    // nullopt means that there is no entry, which differs from an entry holding an empty password.
    EXPECT_EQ(m_store.read(m_entry), std::nullopt);

    ASSERT_TRUE(m_store.write(m_entry, QStringLiteral("first"))) << "the keyring refused a write";
    EXPECT_EQ(m_store.read(m_entry), QStringLiteral("first"));

    // Replaces the first value. The blanks at both ends and the characters outside ASCII must come
    // back unchanged.
    ASSERT_TRUE(m_store.write(m_entry, QStringLiteral(" 密码 pässwörd ")));
    EXPECT_EQ(m_store.read(m_entry), QStringLiteral(" 密码 pässwörd "));

    EXPECT_TRUE(m_store.remove(m_entry));
    EXPECT_EQ(m_store.read(m_entry), std::nullopt);
    EXPECT_TRUE(m_store.remove(m_entry)) << "removing what is not there is no failure";
}

TEST_F(Keyring, EntriesAndServicesAreSeparate)
{
    ASSERT_TRUE(m_store.write(m_entry, QStringLiteral("one")));
    ASSERT_TRUE(m_store.write(m_other, QStringLiteral("two")));
    EXPECT_EQ(m_store.read(m_entry), QStringLiteral("one"));
    EXPECT_EQ(m_store.read(m_other), QStringLiteral("two"));

    // The same entry name under another service. m_entry still holds "one" here, so finding
    // nothing shows that the service is part of the lookup.
    KeychainCredentialStore otherService(QStringLiteral("TorvaneOther"));
    EXPECT_EQ(otherService.read(m_entry), std::nullopt);

    EXPECT_TRUE(m_store.remove(m_other));
    EXPECT_EQ(m_store.read(m_entry), QStringLiteral("one"));
}

} // namespace
