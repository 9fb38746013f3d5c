#include "tests/settings/RememberedAccountCases.h"

#include "tests/support/QStringPrinter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace torvane::settings::testing {

std::string StoreName(const ::testing::TestParamInfo<StoreUnderTest>& info)
{
    return info.param.name;
}

void PrintTo(const StoreUnderTest& store, std::ostream* os)
{
    *os << store.name;
}

void SettingsFixture::SetUp()
{
    ASSERT_TRUE(m_folder.isValid());
    m_store = GetParam().make();
}

QByteArray SettingsFixture::fileBytes() const
{
    QFile file(settingsPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void SettingsFixture::writeFile(const QByteArray& bytes) const
{
    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Each test executable instantiates the suites its stores can run.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RememberedAccountTest);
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

QString RememberedAccountTest::otherSettingsPath()
{
    m_otherFolders.push_back(std::make_unique<QTemporaryDir>());
    EXPECT_TRUE(m_otherFolders.back()->isValid());
    return m_otherFolders.back()->filePath(QStringLiteral("Dud.ini"));
}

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
    expectAccount(LoadRememberedAccount(access()), QString(), QString(), 0);
    EXPECT_FALSE(QFile::exists(settingsPath()));
}

TEST_P(RememberedAccountTest, SaveScramblesTheAccountAndKeepsThePasswordOutOfTheFile)
{
    SaveRememberedAccount(access(), QStringLiteral("abc"), QStringLiteral("s3cret"));

    EXPECT_EQ(fileBytes(), QByteArrayLiteral("[User]\r\nUname=234\r\nUpass=\r\nRemUser=1\r\n"));
    EXPECT_EQ(m_store->read(RememberedPasswordEntry(settingsPath())), QStringLiteral("s3cret"));
    expectAccount(LoadRememberedAccount(access()), QStringLiteral("abc"), QStringLiteral("s3cret"), 1);
}

TEST_P(RememberedAccountTest, ForgetEmptiesTheKeysAndRemovesThePassword)
{
    SaveRememberedAccount(access(), QStringLiteral("abc"), QStringLiteral("s3cret"));
    ForgetRememberedAccount(access());

    EXPECT_EQ(fileBytes(), QByteArrayLiteral("[User]\r\nUname=\r\nUpass=\r\nRemUser=0\r\n"));
    EXPECT_EQ(m_store->read(RememberedPasswordEntry(settingsPath())), std::nullopt);
    expectAccount(LoadRememberedAccount(access()), QString(), QString(), 0);
}

TEST_P(RememberedAccountTest, KeepsBlanksAndChineseAsTyped)
{
    const QString account = QStringLiteral("  用户 abc ");
    const QString password = QStringLiteral(" 密码 pw ");
    SaveRememberedAccount(access(), account, password);
    expectAccount(LoadRememberedAccount(access()), account, password, 1);
}

// Their stored codes are private-use codes of the code page.
TEST_P(RememberedAccountTest, KeepsPunctuationPinyinAndGreekThatAreStoredAsPrivateUseCodes)
{
    const QString account = QStringLiteral("约翰·史密斯\u3000、。！ā Α А⒈");
    SaveRememberedAccount(access(), account, QStringLiteral("pw"));
    EXPECT_FALSE(fileBytes().contains('?'));
    expectAccount(LoadRememberedAccount(access()), account, QStringLiteral("pw"), 1);
}

TEST_P(RememberedAccountTest, ReadsAnAccountAsTheWindowsProgramStoredIt)
{
    writeFile(QByteArrayLiteral("[User]\r\nUname=\xa1\x9fmB\r\nRemUser=0\r\n"));
    EXPECT_EQ(LoadRememberedAccount(access()).account, QStringLiteral("·>q"));

    SaveRememberedAccount(access(), QStringLiteral("·>q"), QStringLiteral("pw"));
    EXPECT_EQ(fileBytes(), QByteArrayLiteral("[User]\r\nUname=\xa1\x9fmB\r\nRemUser=1\r\nUpass=\r\n"));
}

TEST_P(RememberedAccountTest, SavingAgainReplacesThePassword)
{
    SaveRememberedAccount(access(), QStringLiteral("abc"), QStringLiteral("first"));
    SaveRememberedAccount(access(), QStringLiteral("xyz"), QStringLiteral("second"));
    expectAccount(LoadRememberedAccount(access()), QStringLiteral("xyz"), QStringLiteral("second"), 1);
}

TEST_P(RememberedAccountTest, LegacyScrambledPasswordStillLoads)
{
    writeFile(LegacyFile);
    expectAccount(LoadRememberedAccount(access()), QStringLiteral("abc"), QStringLiteral("pass1"), 1);
}

TEST_P(RememberedAccountTest, SaveAfterALegacyFileEmptiesUpass)
{
    writeFile(LegacyFile);
    SaveRememberedAccount(access(), QStringLiteral("abc"), QStringLiteral("pass2"));
    EXPECT_EQ(fileBytes(), QByteArrayLiteral("[User]\r\nUname=234\r\nUpass=\r\nRemUser=1\r\n"));
    expectAccount(LoadRememberedAccount(access()), QStringLiteral("abc"), QStringLiteral("pass2"), 1);
}

TEST_P(RememberedAccountTest, ForgetAfterALegacyFileEmptiesUpass)
{
    writeFile(LegacyFile);
    ForgetRememberedAccount(access());
    EXPECT_EQ(fileBytes(), QByteArrayLiteral("[User]\r\nUname=\r\nUpass=\r\nRemUser=0\r\n"));
    expectAccount(LoadRememberedAccount(access()), QString(), QString(), 0);
}

TEST_P(RememberedAccountTest, AStoredAccountIsCutTo259BytesBeforeUnscrambling)
{
    // 300 scrambled "a"; then 130 scrambled "啊" (260 bytes), whose last one
    // would be cut in half.
    writeFile("[User]\r\nUname=" + QByteArray(300, '2') + "\r\n");
    EXPECT_EQ(LoadRememberedAccount(access()).account, QString(259, u'a'));

    writeFile("[User]\r\nUname=" + QByteArray("\xB0\x9C").repeated(130) + "\r\n");
    EXPECT_EQ(LoadRememberedAccount(access()).account, QString(129, u'啊'));
}

TEST_P(RememberedAccountTest, TwoFoldersKeepTwoPasswords)
{
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    const QString otherPath = other.filePath(QStringLiteral("Dud.ini"));
    const SettingsAccess otherAccess{m_ini, *m_store, [&] { return otherPath; }};

    SaveRememberedAccount(access(), QStringLiteral("one"), QStringLiteral("first"));
    SaveRememberedAccount(otherAccess, QStringLiteral("two"), QStringLiteral("second"));

    expectAccount(LoadRememberedAccount(access()), QStringLiteral("one"), QStringLiteral("first"), 1);
    expectAccount(LoadRememberedAccount(otherAccess), QStringLiteral("two"), QStringLiteral("second"), 1);
    ForgetRememberedAccount(otherAccess);
    expectAccount(LoadRememberedAccount(access()), QStringLiteral("one"), QStringLiteral("first"), 1);
}

// The user moves the unpacked folder, or renames it: the file goes with it,
// and the password is still found for the account it names.
TEST_P(RememberedAccountTest, MovingTheFolderKeepsThePassword)
{
    SaveRememberedAccount(access(), QStringLiteral("abc"), QStringLiteral("s3cret"));
    const QString moved = moveSettingsFile(settingsPath());
    expectAccount(LoadRememberedAccount(accessTo(moved)), QStringLiteral("abc"), QStringLiteral("s3cret"), 1);

    // Moved again, and remembered anew there: the new password follows.
    SaveRememberedAccount(accessTo(moved), QStringLiteral("abc"), QStringLiteral("n3w"));
    const QString movedAgain = moveSettingsFile(moved);
    expectAccount(LoadRememberedAccount(accessTo(movedAgain)), QStringLiteral("abc"), QStringLiteral("n3w"), 1);
}

// Two portable copies with different accounts, both moved: neither takes
// the other's password, and remembering anew in one leaves the other alone.
TEST_P(RememberedAccountTest, MovedCopiesWithDifferentAccountsKeepTheirOwnPasswords)
{
    const QString second = otherSettingsPath();
    SaveRememberedAccount(access(), QStringLiteral("one"), QStringLiteral("first"));
    SaveRememberedAccount(accessTo(second), QStringLiteral("two"), QStringLiteral("second"));
    const QString firstMoved = moveSettingsFile(settingsPath());
    const QString secondMoved = moveSettingsFile(second);

    expectAccount(LoadRememberedAccount(accessTo(firstMoved)), QStringLiteral("one"), QStringLiteral("first"), 1);
    expectAccount(LoadRememberedAccount(accessTo(secondMoved)), QStringLiteral("two"), QStringLiteral("second"), 1);
    SaveRememberedAccount(accessTo(secondMoved), QStringLiteral("two"), QStringLiteral("again"));
    expectAccount(LoadRememberedAccount(accessTo(firstMoved)), QStringLiteral("one"), QStringLiteral("first"), 1);
    expectAccount(LoadRememberedAccount(accessTo(secondMoved)), QStringLiteral("two"), QStringLiteral("again"), 1);
}

// Two copies that remember the same account with different passwords (one
// of them out of date): each still reads its own where it stands.
TEST_P(RememberedAccountTest, CopiesThatStayPutReadTheirOwnPasswordFirst)
{
    const QString second = otherSettingsPath();
    SaveRememberedAccount(access(), QStringLiteral("abc"), QStringLiteral("older"));
    SaveRememberedAccount(accessTo(second), QStringLiteral("abc"), QStringLiteral("newer"));
    expectAccount(LoadRememberedAccount(access()), QStringLiteral("abc"), QStringLiteral("older"), 1);
    expectAccount(LoadRememberedAccount(accessTo(second)), QStringLiteral("abc"), QStringLiteral("newer"), 1);
}

// What the current release stored (an entry named after the file's path
// only) is still read; so is the scrambled password of the earliest copies,
// before any password another copy keeps for the same account.
TEST_P(RememberedAccountTest, PasswordsStoredByEarlierReleasesAreStillRead)
{
    SaveRememberedAccount(accessTo(otherSettingsPath()), QStringLiteral("abc"), QStringLiteral("other copy"));

    writeFile("[User]\r\nUname=234\r\nUpass=\r\nRemUser=1\r\n");
    ASSERT_TRUE(m_store->write(RememberedPasswordEntry(settingsPath()), QStringLiteral("by path")));
    expectAccount(LoadRememberedAccount(access()), QStringLiteral("abc"), QStringLiteral("by path"), 1);

    m_store->remove(RememberedPasswordEntry(settingsPath()));
    writeFile(LegacyFile);
    expectAccount(LoadRememberedAccount(access()), QStringLiteral("abc"), QStringLiteral("pass1"), 1);
}

// Forgetting, or remembering another account, takes the former account's
// password away wherever the file goes.
TEST_P(RememberedAccountTest, ForgettingOrReplacingTheAccountLeavesNoPasswordToFollowIt)
{
    SaveRememberedAccount(access(), QStringLiteral("abc"), QStringLiteral("s3cret"));
    ForgetRememberedAccount(access());
    const QByteArray remembersAbc = "[User]\r\nUname=234\r\nUpass=\r\nRemUser=1\r\n";
    const QString elsewhere = otherSettingsPath();
    {
        QFile file(elsewhere);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(remembersAbc);
    }
    expectAccount(LoadRememberedAccount(accessTo(elsewhere)), QStringLiteral("abc"), QString(), 1);

    SaveRememberedAccount(access(), QStringLiteral("abc"), QStringLiteral("s3cret"));
    SaveRememberedAccount(access(), QStringLiteral("xyz"), QStringLiteral("other"));
    expectAccount(LoadRememberedAccount(accessTo(elsewhere)), QStringLiteral("abc"), QString(), 1);
    expectAccount(LoadRememberedAccount(access()), QStringLiteral("xyz"), QStringLiteral("other"), 1);
}

// Unticking remember in a copy that was moved takes the password away from
// every entry that held it: the places the file was at before, and another
// copy's that remembered the same account. Another account's stays.
TEST_P(RememberedAccountTest, ForgettingAfterAMoveLeavesTheAccountsPasswordNowhere)
{
    const QString before = settingsPath();
    const QString otherCopy = otherSettingsPath();
    const QString otherAccount = otherSettingsPath();
    SaveRememberedAccount(access(), QStringLiteral("abc"), QStringLiteral("s3cret"));
    SaveRememberedAccount(accessTo(otherCopy), QStringLiteral("abc"), QStringLiteral("s3cret"));
    SaveRememberedAccount(accessTo(otherAccount), QStringLiteral("xyz"), QStringLiteral("other"));
    const QString moved = moveSettingsFile(before);
    SaveRememberedAccount(accessTo(moved), QStringLiteral("abc"), QStringLiteral("s3cret"));

    ForgetRememberedAccount(accessTo(moved));
    for (const QString& place : {before, otherCopy, moved}) {
        SCOPED_TRACE(place.toStdString());
        EXPECT_EQ(m_store->read(RememberedPasswordEntry(place)), std::nullopt);
    }
    EXPECT_EQ(m_store->read(RememberedPasswordEntryOfAccount(QStringLiteral("abc"))), std::nullopt);
    EXPECT_EQ(m_store->read(RememberedPasswordPlacesEntry(QStringLiteral("abc"))), std::nullopt);
    expectAccount(LoadRememberedAccount(accessTo(otherCopy)), QStringLiteral("abc"), QString(), 1);
    expectAccount(LoadRememberedAccount(accessTo(otherAccount)), QStringLiteral("xyz"), QStringLiteral("other"), 1);
}

// A file that now remembers another account leaves the former account's
// list: forgetting the former account later leaves this file's password be.
TEST_P(RememberedAccountTest, ForgettingAnAccountSparesAFileThatRemembersAnotherOneSince)
{
    const QString otherCopy = otherSettingsPath();
    SaveRememberedAccount(access(), QStringLiteral("abc"), QStringLiteral("s3cret"));
    SaveRememberedAccount(accessTo(otherCopy), QStringLiteral("abc"), QStringLiteral("s3cret"));
    SaveRememberedAccount(access(), QStringLiteral("xyz"), QStringLiteral("other"));
    ForgetRememberedAccount(accessTo(otherCopy));
    expectAccount(LoadRememberedAccount(access()), QStringLiteral("xyz"), QStringLiteral("other"), 1);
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
        EXPECT_EQ(LoadRememberedAccount(access()).password, QString());
    }
}

TEST_P(RememberedAccountTest, ASettingsFileThatCannotBeWrittenGetsNoPasswordStored)
{
    // A settings path that names a folder cannot be written, whoever runs the test.
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("Dud.ini")));
    EXPECT_FALSE(SaveRememberedAccount(access(), QStringLiteral("abc"), QStringLiteral("s3cret")));
    EXPECT_EQ(m_store->read(RememberedPasswordEntry(settingsPath())), std::nullopt);
    expectAccount(LoadRememberedAccount(access()), QString(), QString(), 0);
    EXPECT_FALSE(ForgetRememberedAccount(access()));
}

// A line break in the account would end the Uname line and make the rest a
// line of its own: another key, or another section.
TEST_P(RememberedAccountTest, AnAccountWithALineBreakIsNotRememberedAndChangesNothing)
{
    SaveRememberedAccount(access(), QStringLiteral("abc"), QStringLiteral("s3cret"));
    const QByteArray before = fileBytes();
    for (const QString account : {"demo01\nRemUser=0", "demo01\n[Extra]", "demo01\r\n[Extra]", "demo01\r[Extra]"}) {
        SCOPED_TRACE(account.toStdString());
        EXPECT_FALSE(SaveRememberedAccount(access(), account, QStringLiteral("other")));
        EXPECT_EQ(fileBytes(), before);
        expectAccount(LoadRememberedAccount(access()), QStringLiteral("abc"), QStringLiteral("s3cret"), 1);
    }
}

namespace {

// Runs step and checks that it ended within the store's time limit.
template <typename Step>
void withinLimit(const StoreUnderTest& store, const char* what, Step step)
{
    QElapsedTimer clock;
    clock.start();
    step();
    EXPECT_LT(clock.elapsed(), store.timeLimit.count()) << what << " outlasted the store's time limit";
}

} // namespace

TEST_P(UnreachableStoreTest, SaveRemembersTheAccountButNeverThePassword)
{
    withinLimit(GetParam(), "save",
                [&] { SaveRememberedAccount(access(), QStringLiteral("abc"), QStringLiteral("s3cret")); });
    EXPECT_EQ(fileBytes(), QByteArrayLiteral("[User]\r\nUname=234\r\nUpass=\r\nRemUser=1\r\n"));

    RememberedAccount loaded;
    withinLimit(GetParam(), "load", [&] { loaded = LoadRememberedAccount(access()); });
    expectAccount(loaded, QStringLiteral("abc"), QString(), 1);
}

TEST_P(UnreachableStoreTest, LoadFallsBackToTheLegacyPassword)
{
    writeFile(LegacyFile);
    RememberedAccount loaded;
    withinLimit(GetParam(), "load", [&] { loaded = LoadRememberedAccount(access()); });
    expectAccount(loaded, QStringLiteral("abc"), QStringLiteral("pass1"), 1);
}

TEST_P(UnreachableStoreTest, ForgetStillEmptiesTheFile)
{
    writeFile(LegacyFile);
    withinLimit(GetParam(), "forget", [&] { ForgetRememberedAccount(access()); });
    EXPECT_EQ(fileBytes(), QByteArrayLiteral("[User]\r\nUname=\r\nUpass=\r\nRemUser=0\r\n"));
}

} // namespace torvane::settings::testing
