#pragma once

// Remembered-account cases run end to end through the program's account
// memory (DudAccountMemory: a temporary Dud.ini read and written by the real
// IniProfileFile), against whichever credential store a test executable
// instantiates them with.
#include "platform/CredentialStore.h"
#include "settings/DudAccountMemory.h"
#include "settings/RememberedAccount.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace torvane::settings::testing {

struct StoreUnderTest {
    std::string name;
    std::function<std::unique_ptr<platform::CredentialStore>()> make;
    // The longest one operation of the store may take.
    std::chrono::milliseconds timeLimit;
};

std::string StoreName(const ::testing::TestParamInfo<StoreUnderTest>& info);
void PrintTo(const StoreUnderTest& store, std::ostream* os);

class SettingsFixture : public ::testing::TestWithParam<StoreUnderTest> {
protected:
    void SetUp() override;

    QString settingsPath() const { return m_folder.filePath(QStringLiteral("Dud.ini")); }
    DudAccountMemory memory()
    {
        return DudAccountMemory(*m_store, [this] { return settingsPath(); });
    }

    QByteArray fileBytes() const;
    void writeFile(const QByteArray& bytes) const;

    QTemporaryDir m_folder;
    std::unique_ptr<platform::CredentialStore> m_store;
};

// A store that keeps what it is given.
class RememberedAccountTest : public SettingsFixture {
protected:
    void TearDown() override;

    // The settings file of another copy of the program, in a folder of its
    // own; its entries are removed after the test.
    QString otherSettingsPath();
    DudAccountMemory memoryAt(const QString& path)
    {
        return DudAccountMemory(*m_store, [path] { return path; });
    }
    // Moves the settings file as moving the program's folder does.
    QString moveSettingsFile(const QString& from);

    std::vector<std::unique_ptr<QTemporaryDir>> m_otherFolders;
};

// A store that cannot be reached.
class UnreachableStoreTest : public SettingsFixture {};

} // namespace torvane::settings::testing
