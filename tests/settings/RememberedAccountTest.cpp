/*
 * Checks in which order loading, saving and forgetting a remembered account use the settings file
 * and the password store. Shared parameterised cases run against a store in memory and one that
 * refuses everything. The order tests pass one recorder as both file and store, so a single log
 * shows their calls interleaved, and a path that counts up shows which step asked for it. The last
 * tests use a real ini file and the real settings path. Account abc stands in the file as 234,
 * while store entries carry the plain name.
 */
#include "settings/RememberedAccount.h"

#include "settings/SettingsFile.h"
#include "tests/settings/RememberedAccountCases.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QMap>
#include <QStringList>

using namespace torvane;
using namespace torvane::settings;
using namespace torvane::settings::testing;

namespace {

class MemoryStore final : public platform::CredentialStore {
public:
    std::optional<QString> read(const QString& entry) override
    {
        // An entry with an empty secret still counts as found; value() alone would give an empty
        // string for a missing entry too.
        return m_entries.contains(entry) ? std::optional(m_entries.value(entry)) : std::nullopt;
    }
    bool write(const QString& entry, const QString& secret) override
    {
        // insert replaces an earlier secret, so an entry holds the last one written.
        m_entries.insert(entry, secret);
        return true;
    }
    bool remove(const QString& entry) override
    {
        m_entries.remove(entry);
        return true;
    }

private:
    QMap<QString, QString> m_entries;
};

// Fails at once on each call. A failed read gives the same nullopt as a missing entry; only write
// and remove show the failure.
class FailingStore final : public platform::CredentialStore {
public:
    std::optional<QString> read(const QString&) override { return std::nullopt; }
    bool write(const QString&, const QString&) override { return false; }
    bool remove(const QString&) override { return false; }
};

INSTANTIATE_TEST_SUITE_P(Fake, RememberedAccountTest,
                         ::testing::Values(StoreUnderTest{"InMemory", [] { return std::make_unique<MemoryStore>(); },
                                                          std::chrono::seconds(1)}),
                         StoreName);

INSTANTIATE_TEST_SUITE_P(Fake, UnreachableStoreTest,
                         ::testing::Values(StoreUnderTest{"Failing", [] { return std::make_unique<FailingStore>(); },
                                                          std::chrono::seconds(1)}),
                         StoreName);

// Records every file and store operation, with the settings path it was given.
// Uname reads as storedAccount, RemUser as remember; writes fail from the
// write numbered failFrom on.
class Recorder final : public platform::ProfileFile, public platform::CredentialStore {
public:
    // Answers by key alone; section, path and default only reach the log. Other keys, such as
    // Upass, read as an empty string, so the order tests never meet a password in the file.
    QString readString(const QString& section, const QString& key, const QString& defaultValue,
                       const QString& path) override
    {
        // This arg overload fills its four places in one pass, so a percent sign inside a value is
        // not taken for another place.
        log << QStringLiteral("read [%1] %2 default '%3' in %4").arg(section, key, defaultValue, path);
        if (key == QLatin1String("Uname"))
            return storedAccount;
        return key == QLatin1String("RemUser") ? remember : QString();
    }
    bool writeString(const QString& section, const QString& key, const QString& value, const QString& path) override
    {
        // Counts before comparing, failed writes included: with failFrom 2 the first write gives 1
        // < 2 and succeeds, the second gives 2 < 2 and fails, as does each one after it.
        const bool written = ++writes < failFrom;
        log << QStringLiteral("write [%1] %2='%3' in %4%5")
                   .arg(section, key, value, path, written ? QString() : QStringLiteral(" fails"));
        return written;
    }
    std::optional<QString> read(const QString& entry) override
    {
        log << QStringLiteral("store read %1").arg(entry);
        // Nothing is ever found, so a load goes on to its next lookup and a save starts with no
        // known places.
        return std::nullopt;
    }
    bool write(const QString& entry, const QString& secret) override
    {
        log << QStringLiteral("store write %1 '%2'%3").arg(entry, secret, storeTakes ? QString() : " fails");
        return storeTakes;
    }
    bool remove(const QString& entry) override
    {
        log << QStringLiteral("store remove %1").arg(entry);
        return true;
    }

    QStringList log;
    QString storedAccount;
    QString remember = QStringLiteral("1");
    bool storeTakes = true;
    int writes = 0;
    // Far above the three writes a save or a forget makes, so by default none fails.
    int failFrom = 1000;
};

// The settings path changes on every call, to show that each step asks afresh.
class OrderOfSteps : public ::testing::Test {
protected:
    SettingsAccess access()
    {
        // One object in both roles puts file and store calls into one log. The count rises before
        // use, so the first path is /copy1, and it stays put for store entries named after an
        // account. The lambda holds this, so the access must not outlive the fixture.
        return {m_recorder, m_recorder, [this] { return QStringLiteral("/copy%1/Dud.ini").arg(++m_calls); }};
    }
    Recorder m_recorder;
    int m_calls = 0;
};

TEST_F(OrderOfSteps, Load)
{
    LoadRememberedAccount(access());
    EXPECT_EQ(m_recorder.log,
              QStringList({
                  "read [User] Uname default '' in /copy1/Dud.ini",
                  "read [User] Upass default '' in /copy2/Dud.ini",
                  "read [User] RemUser default '0' in /copy3/Dud.ini",
                  "store read RememberedPassword:/copy4/Dud.ini",
              }));
}

TEST_F(OrderOfSteps, LoadAsksTheStoreOnlyWhenTheAccountIsRemembered)
{
    // Only 1 counts as remembered: 2 and -1 are not zero, yet they leave the store alone just as 0
    // and text do.
    for (const QString remember : {"0", "", "2", "-1", "yes"}) {
        SCOPED_TRACE(remember.toStdString());
        m_recorder.remember = remember;
        m_recorder.log.clear();
        LoadRememberedAccount(access());
        // The three reads of Uname, Upass and RemUser. The path count runs on through the loop, so
        // lines are counted, not compared.
        EXPECT_EQ(m_recorder.log.size(), 3);
        EXPECT_FALSE(m_recorder.log.join(u'\n').contains(QLatin1String("store")));
    }
}

// The file's own password comes first; the account's entry only when the
// file has none of its own, nor an earlier copy's scrambled one.
TEST_F(OrderOfSteps, LoadLooksForTheAccountsPasswordLast)
{
    // The file holds abc as 234. The entry asked for last has no path in it, so it does not depend
    // on the settings file in use.
    m_recorder.storedAccount = QStringLiteral("234");
    LoadRememberedAccount(access());
    EXPECT_EQ(m_recorder.log,
              QStringList({
                  "read [User] Uname default '' in /copy1/Dud.ini",
                  "read [User] Upass default '' in /copy2/Dud.ini",
                  "read [User] RemUser default '0' in /copy3/Dud.ini",
                  "store read RememberedPassword:/copy4/Dud.ini",
                  "store read RememberedPasswordOfAccount:abc",
              }));
}

TEST_F(OrderOfSteps, Save)
{
    // No former account is stored, so nothing has to be cleared. Upass is emptied and the password
    // goes to the store alone, under this file's path and under the account. The path in the list
    // of places is the same /copy5 as in the entry before it: it is asked for once and used twice.
    EXPECT_TRUE(SaveRememberedAccount(access(), QStringLiteral("abc"), QStringLiteral("pw")));
    EXPECT_EQ(m_recorder.log,
              QStringList({
                  "read [User] Uname default '' in /copy1/Dud.ini",
                  "write [User] Uname='234' in /copy2/Dud.ini",
                  "write [User] Upass='' in /copy3/Dud.ini",
                  "write [User] RemUser='1' in /copy4/Dud.ini",
                  "store write RememberedPassword:/copy5/Dud.ini 'pw'",
                  "store read RememberedPasswordPlacesOfAccount:abc",
                  "store write RememberedPasswordPlacesOfAccount:abc '/copy5/Dud.ini'",
                  "store write RememberedPasswordOfAccount:abc 'pw'",
              }));
}

// The account the file remembered before loses its entry; the same account
// remembered again keeps it.
TEST_F(OrderOfSteps, SaveTakesTheFormerAccountsPasswordAway)
{
    const struct {
        const char* storedAccount;
        QStringList storeSteps;
    } rows[] = {
        {"234",
         {"store write RememberedPassword:/copy5/Dud.ini 'pw'", "store read RememberedPasswordPlacesOfAccount:abc",
          "store write RememberedPasswordPlacesOfAccount:abc '/copy5/Dud.ini'",
          "store write RememberedPasswordOfAccount:abc 'pw'"}},
        {"IJK", // xyz
         {"store write RememberedPassword:/copy5/Dud.ini 'pw'", "store read RememberedPasswordPlacesOfAccount:abc",
          "store write RememberedPasswordPlacesOfAccount:abc '/copy5/Dud.ini'",
          "store write RememberedPasswordOfAccount:abc 'pw'", "store remove RememberedPasswordOfAccount:xyz",
          "store read RememberedPasswordPlacesOfAccount:xyz"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.storedAccount);
        m_recorder.log.clear();
        // A save asks for five paths, so without this reset the second row would start at /copy6
        // and match nothing.
        m_calls = 0;
        m_recorder.storedAccount = QString::fromLatin1(row.storedAccount);
        EXPECT_TRUE(SaveRememberedAccount(access(), QStringLiteral("abc"), QStringLiteral("pw")));
        // Skips the read of the former account and the three file writes.
        EXPECT_EQ(m_recorder.log.mid(4), row.storeSteps);
    }
}

TEST_F(OrderOfSteps, Forget)
{
    m_recorder.storedAccount = QStringLiteral("234");
    // The account has to be read before Uname is emptied, or the store entries named after it
    // could no longer be found.
    EXPECT_TRUE(ForgetRememberedAccount(access()));
    EXPECT_EQ(m_recorder.log,
              QStringList({
                  "read [User] Uname default '' in /copy1/Dud.ini",
                  "write [User] Uname='' in /copy2/Dud.ini",
                  "write [User] Upass='' in /copy3/Dud.ini",
                  "store remove RememberedPassword:/copy4/Dud.ini",
                  "store read RememberedPasswordPlacesOfAccount:abc",
                  "store remove RememberedPasswordPlacesOfAccount:abc",
                  "store remove RememberedPasswordOfAccount:abc",
                  "write [User] RemUser='0' in /copy5/Dud.ini",
              }));
}

// A password goes into the store only after the account and the flag are in
// the file; a save that stops half-way leaves no old password behind for the
// new account.
TEST_F(OrderOfSteps, ASaveStopsAtTheFirstWriteThatFails)
{
    // When the first write fails, the file still names the former account and the store is left
    // alone. From the second on, the file already names the new one, so the password kept under
    // this path must go, or it would be offered for the wrong account.
    const struct {
        int failFrom;
        QStringList log;
    } cases[] = {
        {1, {"write [User] Uname='234' in /copy2/Dud.ini fails"}},
        {2,
         {"write [User] Uname='234' in /copy2/Dud.ini", "write [User] Upass='' in /copy3/Dud.ini fails",
          "store remove RememberedPassword:/copy4/Dud.ini"}},
        {3,
         {"write [User] Uname='234' in /copy2/Dud.ini", "write [User] Upass='' in /copy3/Dud.ini",
          "write [User] RemUser='1' in /copy4/Dud.ini fails", "store remove RememberedPassword:/copy5/Dud.ini"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failFrom);
        m_recorder.log.clear();
        // failFrom counts from the start of a save, so writes of the case before must not carry
        // over.
        m_recorder.writes = 0;
        m_recorder.failFrom = c.failFrom;
        m_calls = 0;
        EXPECT_FALSE(SaveRememberedAccount(access(), QStringLiteral("abc"), QStringLiteral("pw")));
        // After the read of the account the file named before.
        EXPECT_EQ(m_recorder.log.mid(1), c.log);
    }
}

// A store that refuses the new password keeps no earlier one for the new
// account, neither this file's nor the account's.
TEST_F(OrderOfSteps, APasswordTheStoreRefusesTakesTheEarlierOneAway)
{
    m_recorder.storeTakes = false;
    // Still true: account and flag are in the file, and a refused password does not fail the save.
    // The removal asks for the path again, hence /copy6, and the list of places is not touched.
    EXPECT_TRUE(SaveRememberedAccount(access(), QStringLiteral("abc"), QStringLiteral("pw")));
    EXPECT_EQ(m_recorder.log.mid(4),
              QStringList({
                  "store write RememberedPassword:/copy5/Dud.ini 'pw' fails",
                  "store remove RememberedPassword:/copy6/Dud.ini",
                  "store remove RememberedPasswordOfAccount:abc",
              }));
}

// Forgetting tries every write and always removes the password.
TEST_F(OrderOfSteps, AForgetThatCannotWriteStillRemovesThePassword)
{
    // Even the first write fails, as 1 < 1 is false. The steps stay those of the Forget test, one
    // for one; only the result and the marked writes differ.
    m_recorder.failFrom = 1;
    m_recorder.storedAccount = QStringLiteral("234");
    EXPECT_FALSE(ForgetRememberedAccount(access()));
    EXPECT_EQ(m_recorder.log,
              QStringList({
                  "read [User] Uname default '' in /copy1/Dud.ini",
                  "write [User] Uname='' in /copy2/Dud.ini fails",
                  "write [User] Upass='' in /copy3/Dud.ini fails",
                  "store remove RememberedPassword:/copy4/Dud.ini",
                  "store read RememberedPasswordPlacesOfAccount:abc",
                  "store remove RememberedPasswordPlacesOfAccount:abc",
                  "store remove RememberedPasswordOfAccount:abc",
                  "write [User] RemUser='0' in /copy5/Dud.ini fails",
              }));
}

class RemUserValues : public ::testing::Test {
protected:
    int rememberFor(const QByteArray& line)
    {
        {
            // The inner block closes and so flushes the file before the load opens it by path.
            // WriteOnly also empties it, so no line of an earlier case stays.
            QFile file(m_folder.filePath(QStringLiteral("Dud.ini")));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("[User]\r\n" + line + "\r\n");
        }
        const SettingsAccess access{m_ini, m_store, [this] { return m_folder.filePath(QStringLiteral("Dud.ini")); }};
        return LoadRememberedAccount(access).remember;
    }

    QTemporaryDir m_folder;
    settings::IniProfileFile m_ini;
    MemoryStore m_store;
};

TEST_F(RemUserValues, ReadAsAnInteger)
{
    // The number is passed on unchanged, so 2 and -1 stay although only 1 makes a load ask the
    // store. Blanks and quotes are gone before the conversion. Text that is not wholly an integer
    // gives 0, and so does 99999999999, which is beyond a 32-bit int. Without the key, the default
    // 0 is read.
    const struct {
        QByteArray line;
        int remember;
    } cases[] = {
        {"RemUser=1", 1},           {"RemUser=0", 0},     {"RemUser=2", 2},  {"RemUser=-1", -1},
        {"RemUser= 1 ", 1},         {"RemUser=\"1\"", 1}, {"RemUser=+1", 1}, {"RemUser=", 0},
        {"RemUser=yes", 0},         {"RemUser=1.0", 0},   {"RemUser=1x", 0}, {"Other=1", 0},
        {"RemUser=99999999999", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(rememberFor(c.line), c.remember);
    }
}

TEST(SettingsFile, IsDudIniBesideTheExecutable)
{
    // Needs a QCoreApplication, which supplies the executable's path, and a test program in a
    // writable folder without an installed marker; otherwise the configuration folder may be
    // chosen.
    const QFileInfo settings(SettingsFilePath());
    EXPECT_EQ(settings.fileName(), QStringLiteral("Dud.ini"));
    EXPECT_EQ(settings.absolutePath(), QFileInfo(QCoreApplication::applicationFilePath()).absolutePath());
}

} // namespace
