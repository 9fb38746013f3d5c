// Against the user's real credential store: GNOME Keyring in the test
// session on Linux, the Credential Manager on Windows (Wine's, in the
// Windows build's tests). A store that cannot be reached fails these tests.
#include "platform/System.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QUuid>

using CredentialStore = torvane::platform::SystemCredentialStore;

namespace {

class Keyring : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (const QString& entry : {m_entry, m_other})
            m_store.remove(entry);
    }

    CredentialStore m_store;
    // Fresh names, so that runs never see each other's entries.
    const QString m_entry = QStringLiteral("RememberedPassword:/tmp/%1/Dud.ini").arg(QUuid::createUuid().toString());
    const QString m_other = QStringLiteral("RememberedPassword:/tmp/%1/Dud.ini").arg(QUuid::createUuid().toString());
};

TEST_F(Keyring, WritesReadsReplacesAndRemoves)
{
    EXPECT_EQ(m_store.read(m_entry), std::nullopt);

    ASSERT_TRUE(m_store.write(m_entry, QStringLiteral("first"))) << "the keyring refused a write";
    EXPECT_EQ(m_store.read(m_entry), QStringLiteral("first"));

    ASSERT_TRUE(m_store.write(m_entry, QStringLiteral(" 密码 pässwörd ")));
    EXPECT_EQ(m_store.read(m_entry), QStringLiteral(" 密码 pässwörd "));

    const QString longSecret(500, u'密');
    ASSERT_TRUE(m_store.write(m_entry, longSecret));
    EXPECT_EQ(m_store.read(m_entry), longSecret);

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

    CredentialStore otherService(QStringLiteral("TorvaneOther"));
    EXPECT_EQ(otherService.read(m_entry), std::nullopt);

    EXPECT_TRUE(m_store.remove(m_other));
    EXPECT_EQ(m_store.read(m_entry), QStringLiteral("one"));
}

} // namespace
