#include "tests/settings/RememberedAccountCases.h"

#include "tests/support/QStringPrinter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace torvane::settings::testing {

// Has the signature gtest expects of a name generator. The result becomes part of the test name,
// so store names must be unique and made of characters gtest allows there.
std::string StoreName(const ::testing::TestParamInfo<StoreUnderTest>& info)
{
    return info.param.name;
}

// gtest picks this up when it prints a parameter; without it a failure would show the raw bytes of
// the struct.
void PrintTo(const StoreUnderTest& store, std::ostream* os)
{
    *os << store.name;
}

// A fatal failure here keeps the test body from running without a folder. The store is made anew
// for each test.
void SettingsFixture::SetUp()
{
    ASSERT_TRUE(m_folder.isValid());
    m_store = GetParam().make();
}

// A missing file gives the same empty result as an empty one, so tests that care ask
// QFile::exists. Opening without text mode keeps the "\r\n" line ends that the comparisons spell
// out.
QByteArray SettingsFixture::fileBytes() const
{
    QFile file(settingsPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole file. A failed assertion leaves just this function, and the calling test goes
// on with the failure recorded.
void SettingsFixture::writeFile(const QByteArray& bytes) const
{
    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Each test executable instantiates the suites its stores can run.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RememberedAccountTest);
// gtest reports a failure for a parameterised suite that nobody instantiates, unless the suite is
// allowed to stay so.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(UnreachableStoreTest);

void RememberedAccountTest::TearDown()
{
    m_store->remove(RememberedPasswordEntry(settingsPath()));
    for (const auto& folder : m_otherFolders)
        m_store->remove(RememberedPasswordEntry(folder->filePath(QStringLiteral("Dud.ini"))));
    // The accounts the cases remember.
    for (const QString account : {"abc", "xyz", "one", "two", "  用户 abc ", "约翰·史密斯\u3000、。！ā Α А⒈", "·>q"}) {
        m_store->remove(RememberedPasswordEntryOfAccount(account));
        m_store->remove(RememberedPasswordPlacesEntry(account));
    }
}

// The folder exists but the file does not yet. The fixture owns the folder, so the path stays good
// until the test ends. A function that returns a value cannot use ASSERT, hence EXPECT.
QString RememberedAccountTest::otherSettingsPath()
{
    m_otherFolders.push_back(std::make_unique<QTemporaryDir>());
    EXPECT_TRUE(m_otherFolders.back()->isValid());
    return m_otherFolders.back()->filePath(QStringLiteral("Dud.ini"));
}

// Moves the file alone: the store keeps its entry under the old path, and nothing is stored for
// the new one. The target folder is fresh because QFile::rename does not overwrite an existing
// file.
QString RememberedAccountTest::moveSettingsFile(const QString& from)
{
    const QString to = otherSettingsPath();
    EXPECT_TRUE(QFile::rename(from, to)) << from.toStdString() << " -> " << to.toStdString();
    return to;
}

namespace {

void expectAccount(const RememberedAccount& loaded, const QString& account, const QString& password, int remember)
{
    EXPECT_EQ(loaded.account, account);
    EXPECT_EQ(loaded.password, password);
    EXPECT_EQ(loaded.remember, remember);
}

// "pass1" as an earlier copy scrambled it into Upass.
const QByteArray LegacyFile = QByteArrayLiteral("[User]\r\nUname=234\r\nUpass=A2DD`\r\nRemUser=1\r\n");

} // namespace

TEST_P(RememberedAccountTest, WithoutAFileLoadsNothingAndCreatesNoFile)
{
    expectAccount(memory().load(), QString(), QString(), 0);
    EXPECT_FALSE(QFile::exists(settingsPath()));
}

TEST_P(RememberedAccountTest, SaveScramblesTheAccountAndKeepsThePasswordOutOfTheFile)
{
    memory().save(QStringLiteral("abc"), QStringLiteral("s3cret"));

    EXPECT_EQ(fileBytes(), QByteArrayLiteral("[User]\r\nUname=234\r\nUpass=\r\nRemUser=1\r\n"));
    EXPECT_EQ(m_store->read(RememberedPasswordEntry(settingsPath())), QStringLiteral("s3cret"));
    expectAccount(memory().load(), QStringLiteral("abc"), QStringLiteral("s3cret"), 1);
}

TEST_P(RememberedAccountTest, ForgetEmptiesTheKeysAndRemovesThePassword)
{
    memory().save(QStringLiteral("abc"), QStringLiteral("s3cret"));
    memory().forget();

    EXPECT_EQ(fileBytes(), QByteArrayLiteral("[User]\r\nUname=\r\nUpass=\r\nRemUser=0\r\n"));
    EXPECT_EQ(m_store->read(RememberedPasswordEntry(settingsPath())), std::nullopt);
    expectAccount(memory().load(), QString(), QString(), 0);
}

TEST_P(RememberedAccountTest, KeepsBlanksAndChineseAsTyped)
{
    const QString account = QStringLiteral("  用户 abc ");
    const QString password = QStringLiteral(" 密码 pw ");
    memory().save(account, password);
    expectAccount(memory().load(), account, password, 1);
}

// Their stored codes are private-use codes of the code page.
TEST_P(RememberedAccountTest, KeepsPunctuationPinyinAndGreekThatAreStoredAsPrivateUseCodes)
{
    const QString account = QStringLiteral("约翰·史密斯\u3000、。！ā Α А⒈");
    memory().save(account, QStringLiteral("pw"));
    EXPECT_FALSE(fileBytes().contains('?'));
    expectAccount(memory().load(), account, QStringLiteral("pw"), 1);
}

TEST_P(RememberedAccountTest, ReadsAnAccountAsTheWindowsProgramStoredIt)
{
    writeFile(QByteArrayLiteral("[User]\r\nUname=\xa1\x9fmB\r\nRemUser=0\r\n"));
    EXPECT_EQ(memory().load().account, QStringLiteral("·>q"));

    memory().save(QStringLiteral("·>q"), QStringLiteral("pw"));
    EXPECT_EQ(fileBytes(), QByteArrayLiteral("[User]\r\nUname=\xa1\x9fmB\r\nRemUser=1\r\nUpass=\r\n"));
}

TEST_P(RememberedAccountTest, SavingAgainReplacesThePassword)
{
    memory().save(QStringLiteral("abc"), QStringLiteral("first"));
    memory().save(QStringLiteral("xyz"), QStringLiteral("second"));
    expectAccount(memory().load(), QStringLiteral("xyz"), QStringLiteral("second"), 1);
}

TEST_P(RememberedAccountTest, LegacyScrambledPasswordStillLoads)
{
    writeFile(LegacyFile);
    expectAccount(memory().load(), QStringLiteral("abc"), QStringLiteral("pass1"), 1);
}

TEST_P(RememberedAccountTest, SaveAfterALegacyFileEmptiesUpass)
{
    writeFile(LegacyFile);
    memory().save(QStringLiteral("abc"), QStringLiteral("pass2"));
    EXPECT_EQ(fileBytes(), QByteArrayLiteral("[User]\r\nUname=234\r\nUpass=\r\nRemUser=1\r\n"));
    expectAccount(memory().load(), QStringLiteral("abc"), QStringLiteral("pass2"), 1);
}

TEST_P(RememberedAccountTest, ForgetAfterALegacyFileEmptiesUpass)
{
    writeFile(LegacyFile);
    memory().forget();
    EXPECT_EQ(fileBytes(), QByteArrayLiteral("[User]\r\nUname=\r\nUpass=\r\nRemUser=0\r\n"));
    expectAccount(memory().load(), QString(), QString(), 0);
}

TEST_P(RememberedAccountTest, AStoredAccountIsCutTo259BytesBeforeUnscrambling)
{
    // 300 scrambled "a"; then 130 scrambled "啊" (260 bytes), whose last one
    // would be cut in half.
    writeFile("[User]\r\nUname=" + QByteArray(300, '2') + "\r\n");
    EXPECT_EQ(memory().load().account, QString(259, u'a'));

    writeFile("[User]\r\nUname=" + QByteArray("\xB0\x9C").repeated(130) + "\r\n");
    EXPECT_EQ(memory().load().account, QString(129, u'啊'));
}

TEST_P(RememberedAccountTest, TwoFoldersKeepTwoPasswords)
{
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    const QString otherPath = other.filePath(QStringLiteral("Dud.ini"));
    DudAccountMemory otherMemory(*m_store, [&] { return otherPath; });

    memory().save(QStringLiteral("one"), QStringLiteral("first"));
    otherMemory.save(QStringLiteral("two"), QStringLiteral("second"));

    expectAccount(memory().load(), QStringLiteral("one"), QStringLiteral("first"), 1);
    expectAccount(otherMemory.load(), QStringLiteral("two"), QStringLiteral("second"), 1);
    otherMemory.forget();
    expectAccount(memory().load(), QStringLiteral("one"), QStringLiteral("first"), 1);
}

// The user moves the unpacked folder, or renames it: the file goes with it,
// and the password is still found for the account it names.
TEST_P(RememberedAccountTest, MovingTheFolderKeepsThePassword)
{
    memory().save(QStringLiteral("abc"), QStringLiteral("s3cret"));
    const QString moved = moveSettingsFile(settingsPath());
    expectAccount(memoryAt(moved).load(), QStringLiteral("abc"), QStringLiteral("s3cret"), 1);

    // Moved again, and remembered anew there: the new password follows.
    memoryAt(moved).save(QStringLiteral("abc"), QStringLiteral("n3w"));
    const QString movedAgain = moveSettingsFile(moved);
    expectAccount(memoryAt(movedAgain).load(), QStringLiteral("abc"), QStringLiteral("n3w"), 1);
}

// Two portable copies with different accounts, both moved: neither takes
// the other's password, and remembering anew in one leaves the other alone.
TEST_P(RememberedAccountTest, MovedCopiesWithDifferentAccountsKeepTheirOwnPasswords)
{
    const QString second = otherSettingsPath();
    memory().save(QStringLiteral("one"), QStringLiteral("first"));
    memoryAt(second).save(QStringLiteral("two"), QStringLiteral("second"));
    const QString firstMoved = moveSettingsFile(settingsPath());
    const QString secondMoved = moveSettingsFile(second);

    expectAccount(memoryAt(firstMoved).load(), QStringLiteral("one"), QStringLiteral("first"), 1);
    expectAccount(memoryAt(secondMoved).load(), QStringLiteral("two"), QStringLiteral("second"), 1);
    memoryAt(secondMoved).save(QStringLiteral("two"), QStringLiteral("again"));
    expectAccount(memoryAt(firstMoved).load(), QStringLiteral("one"), QStringLiteral("first"), 1);
    expectAccount(memoryAt(secondMoved).load(), QStringLiteral("two"), QStringLiteral("again"), 1);
}

// Two copies that remember the same account with different passwords (one
// of them out of date): each still reads its own where it stands.
TEST_P(RememberedAccountTest, CopiesThatStayPutReadTheirOwnPasswordFirst)
{
    const QString second = otherSettingsPath();
    memory().save(QStringLiteral("abc"), QStringLiteral("older"));
    memoryAt(second).save(QStringLiteral("abc"), QStringLiteral("newer"));
    expectAccount(memory().load(), QStringLiteral("abc"), QStringLiteral("older"), 1);
    expectAccount(memoryAt(second).load(), QStringLiteral("abc"), QStringLiteral("newer"), 1);
}

// What the current release stored (an entry named after the file's path
// only) is still read; so is the scrambled password of the earliest copies,
// before any password another copy keeps for the same account.
TEST_P(RememberedAccountTest, PasswordsStoredByEarlierReleasesAreStillRead)
{
    memoryAt(otherSettingsPath()).save(QStringLiteral("abc"), QStringLiteral("other copy"));

    writeFile("[User]\r\nUname=234\r\nUpass=\r\nRemUser=1\r\n");
    ASSERT_TRUE(m_store->write(RememberedPasswordEntry(settingsPath()), QStringLiteral("by path")));
    expectAccount(memory().load(), QStringLiteral("abc"), QStringLiteral("by path"), 1);

    m_store->remove(RememberedPasswordEntry(settingsPath()));
    writeFile(LegacyFile);
    expectAccount(memory().load(), QStringLiteral("abc"), QStringLiteral("pass1"), 1);
}

// Forgetting, or remembering another account, takes the former account's
// password away wherever the file goes.
TEST_P(RememberedAccountTest, ForgettingOrReplacingTheAccountLeavesNoPasswordToFollowIt)
{
    memory().save(QStringLiteral("abc"), QStringLiteral("s3cret"));
    memory().forget();
    const QByteArray remembersAbc = "[User]\r\nUname=234\r\nUpass=\r\nRemUser=1\r\n";
    const QString elsewhere = otherSettingsPath();
    {
        QFile file(elsewhere);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(remembersAbc);
    }
    expectAccount(memoryAt(elsewhere).load(), QStringLiteral("abc"), QString(), 1);

    memory().save(QStringLiteral("abc"), QStringLiteral("s3cret"));
    memory().save(QStringLiteral("xyz"), QStringLiteral("other"));
    expectAccount(memoryAt(elsewhere).load(), QStringLiteral("abc"), QString(), 1);
    expectAccount(memory().load(), QStringLiteral("xyz"), QStringLiteral("other"), 1);
}

// Unticking remember in a copy that was moved takes the password away from
// every entry that held it: the places the file was at before, and another
// copy's that remembered the same account. Another account's stays.
TEST_P(RememberedAccountTest, ForgettingAfterAMoveLeavesTheAccountsPasswordNowhere)
{
    const QString before = settingsPath();
    const QString otherCopy = otherSettingsPath();
    const QString otherAccount = otherSettingsPath();
    memory().save(QStringLiteral("abc"), QStringLiteral("s3cret"));
    memoryAt(otherCopy).save(QStringLiteral("abc"), QStringLiteral("s3cret"));
    memoryAt(otherAccount).save(QStringLiteral("xyz"), QStringLiteral("other"));
    const QString moved = moveSettingsFile(before);
    memoryAt(moved).save(QStringLiteral("abc"), QStringLiteral("s3cret"));

    memoryAt(moved).forget();
    for (const QString& place : {before, otherCopy, moved}) {
        SCOPED_TRACE(place.toStdString());
        EXPECT_EQ(m_store->read(RememberedPasswordEntry(place)), std::nullopt);
    }
    EXPECT_EQ(m_store->read(RememberedPasswordEntryOfAccount(QStringLiteral("abc"))), std::nullopt);
    EXPECT_EQ(m_store->read(RememberedPasswordPlacesEntry(QStringLiteral("abc"))), std::nullopt);
    expectAccount(memoryAt(otherCopy).load(), QStringLiteral("abc"), QString(), 1);
    expectAccount(memoryAt(otherAccount).load(), QStringLiteral("xyz"), QStringLiteral("other"), 1);
}

// A file that now remembers another account leaves the former account's
// list: forgetting the former account later leaves this file's password be.
TEST_P(RememberedAccountTest, ForgettingAnAccountSparesAFileThatRemembersAnotherOneSince)
{
    const QString otherCopy = otherSettingsPath();
    memory().save(QStringLiteral("abc"), QStringLiteral("s3cret"));
    memoryAt(otherCopy).save(QStringLiteral("abc"), QStringLiteral("s3cret"));
    memory().save(QStringLiteral("xyz"), QStringLiteral("other"));
    memoryAt(otherCopy).forget();
    expectAccount(memory().load(), QStringLiteral("xyz"), QStringLiteral("other"), 1);
}

// The half-remembered account: a password in the store that the file does not
// stand for never comes back.
TEST_P(RememberedAccountTest, AStoredPasswordComesBackOnlyWhileTheFileSaysRemembered)
{
    const QByteArray files[] = {
        "", // no settings file
        "[User]\r\nUname=\r\nUpass=\r\nRemUser=0\r\n", // forgotten
        "[User]\r\nUname=234\r\nUpass=A2DD`\r\nRemUser=0\r\n",
        "[User]\r\nUname=234\r\nRemUser=2\r\n",
    };
    ASSERT_TRUE(m_store->write(RememberedPasswordEntry(settingsPath()), QStringLiteral("s3cret")));
    for (const QByteArray& file : files) {
        SCOPED_TRACE(file.toStdString());
        QFile::remove(settingsPath());
        if (!file.isEmpty())
            writeFile(file);
        EXPECT_EQ(memory().load().password, QString());
    }
}

TEST_P(RememberedAccountTest, ASettingsFileThatCannotBeWrittenGetsNoPasswordStored)
{
    // A settings path that names a folder cannot be written, whoever runs the test.
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("Dud.ini")));
    EXPECT_FALSE(memory().save(QStringLiteral("abc"), QStringLiteral("s3cret")));
    EXPECT_EQ(m_store->read(RememberedPasswordEntry(settingsPath())), std::nullopt);
    expectAccount(memory().load(), QString(), QString(), 0);
    EXPECT_FALSE(memory().forget());
}

// A line break in the account would end the Uname line and make the rest a
// line of its own: another key, or another section.
TEST_P(RememberedAccountTest, AnAccountWithALineBreakIsNotRememberedAndChangesNothing)
{
    memory().save(QStringLiteral("abc"), QStringLiteral("s3cret"));
    const QByteArray before = fileBytes();
    for (const QString account : {"demo01\nRemUser=0", "demo01\n[Extra]", "demo01\r\n[Extra]", "demo01\r[Extra]"}) {
        SCOPED_TRACE(account.toStdString());
        EXPECT_FALSE(memory().save(account, QStringLiteral("other")));
        EXPECT_EQ(fileBytes(), before);
        expectAccount(memory().load(), QStringLiteral("abc"), QStringLiteral("s3cret"), 1);
    }
}

namespace {

// Runs step and checks that it ended within the store's time limit.
template <typename Step>
void withinLimit(const StoreUnderTest& store, const char* what, Step step)
{
    // The time is checked after step returns, so a step that hangs is not interrupted. elapsed()
    // counts milliseconds, and the store's limit has to be in the same unit.
    QElapsedTimer clock;
    clock.start();
    step();
    EXPECT_LT(clock.elapsed(), store.timeLimit.count()) << what << " outlasted the store's time limit";
}

} // namespace

TEST_P(UnreachableStoreTest, SaveRemembersTheAccountButNeverThePassword)
{
    withinLimit(GetParam(), "save", [&] { memory().save(QStringLiteral("abc"), QStringLiteral("s3cret")); });
    EXPECT_EQ(fileBytes(), QByteArrayLiteral("[User]\r\nUname=234\r\nUpass=\r\nRemUser=1\r\n"));

    RememberedAccount loaded;
    withinLimit(GetParam(), "load", [&] { loaded = memory().load(); });
    expectAccount(loaded, QStringLiteral("abc"), QString(), 1);
}

TEST_P(UnreachableStoreTest, LoadFallsBackToTheLegacyPassword)
{
    writeFile(LegacyFile);
    RememberedAccount loaded;
    withinLimit(GetParam(), "load", [&] { loaded = memory().load(); });
    expectAccount(loaded, QStringLiteral("abc"), QStringLiteral("pass1"), 1);
}

TEST_P(UnreachableStoreTest, ForgetStillEmptiesTheFile)
{
    writeFile(LegacyFile);
    withinLimit(GetParam(), "forget", [&] { memory().forget(); });
    EXPECT_EQ(fileBytes(), QByteArrayLiteral("[User]\r\nUname=\r\nUpass=\r\nRemUser=0\r\n"));
}

} // namespace torvane::settings::testing
