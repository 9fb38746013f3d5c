#pragma once

// What every credential store does, against the user's real store: GNOME
// Keyring in the test session on Linux, the Credential Manager on Windows
// (Wine's, in the Windows build's tests). A store that cannot be reached
// fails these tests. Each store's test file instantiates them for its class.

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QUuid>

namespace torvane::testing {

template <typename Store>
class CredentialStoreContract : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (const QString& entry : {m_entry, m_other})
            m_store.remove(entry);
    }

    Store m_store;
    // Fresh names, so that runs never see each other's entries.
    const QString m_entry = QStringLiteral("RememberedPassword:/tmp/%1/Dud.ini").arg(QUuid::createUuid().toString());
    const QString m_other = QStringLiteral("RememberedPassword:/tmp/%1/Dud.ini").arg(QUuid::createUuid().toString());
};

TYPED_TEST_SUITE_P(CredentialStoreContract);

TYPED_TEST_P(CredentialStoreContract, WritesReadsReplacesAndRemoves)
{
    EXPECT_EQ(this->m_store.read(this->m_entry), std::nullopt);

    ASSERT_TRUE(this->m_store.write(this->m_entry, QStringLiteral("first"))) << "the keyring refused a write";
    EXPECT_EQ(this->m_store.read(this->m_entry), QStringLiteral("first"));

    ASSERT_TRUE(this->m_store.write(this->m_entry, QStringLiteral(" 密码 pässwörd ")));
    EXPECT_EQ(this->m_store.read(this->m_entry), QStringLiteral(" 密码 pässwörd "));

    const QString longSecret(500, u'密');
    ASSERT_TRUE(this->m_store.write(this->m_entry, longSecret));
    EXPECT_EQ(this->m_store.read(this->m_entry), longSecret);

    EXPECT_TRUE(this->m_store.remove(this->m_entry));
    EXPECT_EQ(this->m_store.read(this->m_entry), std::nullopt);
    EXPECT_TRUE(this->m_store.remove(this->m_entry)) << "removing what is not there is no failure";
}

TYPED_TEST_P(CredentialStoreContract, EntriesAndServicesAreSeparate)
{
    ASSERT_TRUE(this->m_store.write(this->m_entry, QStringLiteral("one")));
    ASSERT_TRUE(this->m_store.write(this->m_other, QStringLiteral("two")));
    EXPECT_EQ(this->m_store.read(this->m_entry), QStringLiteral("one"));
    EXPECT_EQ(this->m_store.read(this->m_other), QStringLiteral("two"));

    TypeParam otherService(QStringLiteral("TorvaneOther"));
    EXPECT_EQ(otherService.read(this->m_entry), std::nullopt);

    EXPECT_TRUE(this->m_store.remove(this->m_other));
    EXPECT_EQ(this->m_store.read(this->m_entry), QStringLiteral("one"));
}

REGISTER_TYPED_TEST_SUITE_P(CredentialStoreContract, WritesReadsReplacesAndRemoves, EntriesAndServicesAreSeparate);

} // namespace torvane::testing
