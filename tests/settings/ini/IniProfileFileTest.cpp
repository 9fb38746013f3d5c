/*
 * Checks byte for byte how ini values are read, written and refused. Most tests take rows from a
 * table, put each row's file into a temporary folder, make one call and compare the value or the
 * whole file with the row. The first tables hold raw bytes, GBK where they are not ASCII; the
 * later ones hold text that is encoded in each text form in turn, so every row runs once per form.
 * The rest cover the length limit, round trips, failed and refused writes, and a writer killed at
 * its work.
 */
#include "settings/ini/IniProfileFile.h"

#include "tests/settings/ini/TextForms.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>

using torvane::settings::IniProfileFile;
using torvane::tests::TextForm;
using torvane::tests::TextForms;

namespace {

// gtest builds a new fixture for each test, so each has a folder of its own, deleted with it. Rows
// within one test share that folder and rely on setFile to start afresh.
class IniFolder : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString path() const { return m_folder.filePath(QStringLiteral("Dud.ini")); }

    // Puts the fixture in place, or removes the file for nothing.
    void setFile(const std::optional<QByteArray>& bytes) const
    {
        // Nothing of the row before may stay. nullopt then means no file at all, while an empty
        // array goes on to make a file of zero bytes.
        QFile::remove(path());
        if (!bytes)
            return;
        QFile file(path());
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(*bytes), bytes->size());
    }

    std::optional<QByteArray> file() const
    {
        QFile file(path());
        // nullopt keeps a missing file apart from an empty one, so a comparison also catches a
        // file created or lost.
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }

    QTemporaryDir m_folder;
    IniProfileFile m_ini;
};

struct ReadCase {
    const char* what;
    std::optional<QByteArray> file;
    QString section;
    QString key;
    QString expected; // with default "dflt"
};

// Both must stay above the tables: globals of one source file are initialised from top to bottom,
// and the rows copy them.
const QString User = QStringLiteral("User");
const QString Uname = QStringLiteral("Uname");

// Names match in any case. Blanks around a value go first, then one matching pair of quotes, so
// blanks inside the quotes stay and a doubled pair loses only its outer one. The first of two
// equal keys wins. In the GBK section names the second byte is 5D or 5B, the codes of ] and [, and
// must not be taken for a bracket.
const ReadCase ReadCases[] = {
    {"missing file", std::nullopt, User, Uname, "dflt"},
    {"empty file", QByteArray(), User, Uname, "dflt"},
    {"missing section", "[Other]\r\nUname=x\r\n", User, Uname, "dflt"},
    {"missing key", "[User]\r\nUpass=x\r\n", User, Uname, "dflt"},
    {"present key", "[User]\r\nUname=234\r\n", User, Uname, "234"},
    {"empty value is not the default", "[User]\r\nUname=\r\n", User, Uname, ""},
    {"LF file", "[User]\nUpass=1\nUname=234\n", User, Uname, "234"},
    {"no line ending at the end", "[User]\r\nUname=234", User, Uname, "234"},
    {"CR-only file", "[User]\rUname=abc\rRemUser=1\r", User, Uname, "abc"},
    {"CR-only file, the last key", "[User]\rUname=abc\rRemUser=1\r", User, QStringLiteral("RemUser"), "1"},
    {"a lone CR inside a CRLF file ends a line", "[User]\r\nUpass=x\rUname=234\r\n", User, Uname, "234"},
    {"mixed-case names", "[uSER]\r\nUNAME=234\r\n", QStringLiteral("User"), QStringLiteral("uname"), "234"},
    {"blanks around names, = and value", "  [ User ]  \r\n\t Uname \t=  a b \t\r\n", User, Uname, "a b"},
    {"double quotes", "[User]\r\nUname=  \" a b \"  \r\n", User, Uname, " a b "},
    {"single quotes", "[User]\r\nUname='a'\r\n", User, Uname, "a"},
    {"only one pair of quotes goes", "[User]\r\nUname=\"\"a\"\"\r\n", User, Uname, "\"a\""},
    {"unmatched quotes stay", "[User]\r\nUname=\"a'\r\n", User, Uname, "\"a'"},
    {"a lone quote stays", "[User]\r\nUname=\"\r\n", User, Uname, "\""},
    {"= inside the value", "[User]\r\nUname=a=b\r\n", User, Uname, "a=b"},
    {"key in another section", "[Other]\r\nUname=x\r\n[User]\r\nUpass=y\r\n", User, Uname, "dflt"},
    {"key before any section", "Uname=x\r\n[User]\r\n", User, Uname, "dflt"},
    {"comment line", "[User]\r\n;Uname=x\r\n", User, Uname, "dflt"},
    {"first of two keys", "[User]\r\nUname=1\r\nUname=2\r\n", User, Uname, "1"},
    {"section name with GBK bytes ] and [", "[\xB0\x5D]\r\nk=1\r\n[\xB0\x5B]\r\nk=2\r\n", QStringLiteral("癩"),
     QStringLiteral("k"), "1"},
    {"GBK value", "[User]\r\nUname=\xB0\xA1\x80\r\n", User, Uname, "啊€"},
};

TEST_F(IniFolder, ReadsFixtures)
{
    for (const ReadCase& c : ReadCases) {
        SCOPED_TRACE(c.what);
        setFile(c.file);
        EXPECT_EQ(m_ini.readString(c.section, c.key, QStringLiteral("dflt"), path()), c.expected);
        EXPECT_EQ(file(), c.file) << "reading changed or created the file";
    }
}

TEST_F(IniFolder, ReadsAtMost259Bytes)
{
    // A and B hold 300 letters, C 130 characters of two bytes (260 bytes), D the same after one x
    // (261 bytes). E is absent, so its default is cut instead.
    setFile("[User]\r\nA=" + QByteArray(300, 'x') + "\r\nB=\"" + QByteArray(300, 'y') + "\"\r\nC="
            + QByteArray("\xB0\xA1").repeated(130) + "\r\nD=x" + QByteArray("\xB0\xA1").repeated(130) + "\r\n");
    EXPECT_EQ(m_ini.readString(User, QStringLiteral("A"), QString(), path()), QString(259, u'x'));
    // The quotes go before the cut; otherwise the opening one would use up one of the 259 bytes.
    EXPECT_EQ(m_ini.readString(User, QStringLiteral("B"), QString(), path()), QString(259, u'y'));
    // A double-byte character the cut would halve is dropped whole.
    EXPECT_EQ(m_ini.readString(User, QStringLiteral("C"), QString(), path()), QString(129, u'啊'));
    // 1 + 129 * 2 = 259, so here the cut falls between two characters, while C stops at 258 bytes.
    EXPECT_EQ(m_ini.readString(User, QStringLiteral("D"), QString(), path()),
              QStringLiteral("x") + QString(129, u'啊'));
    EXPECT_EQ(m_ini.readString(User, QStringLiteral("E"), QString(300, u'z'), path()), QString(259, u'z'));
}

struct WriteCase {
    const char* what;
    std::optional<QByteArray> before;
    QString key;
    QString value;
    QByteArray after;
};

// A replaced line is written anew as key=value: indent, blanks and old quotes go, the key's
// spelling stays. A new key follows the last line of its section that is not blank, so the blank
// line before [Other] stays in place. New lines take the file's own kind of ending, and a last
// line without one gets it first. Values with blanks at their ends or in quotes get an extra pair,
// because reading strips one.
const WriteCase WriteCases[] = {
    {"missing file", std::nullopt, Uname, "234", "[User]\r\nUname=234\r\n"},
    {"empty file", QByteArray(), Uname, "234", "[User]\r\nUname=234\r\n"},
    {"missing section, CRLF", "; settings\r\n[Other]\r\nk=v\r\n", Uname, "234",
     "; settings\r\n[Other]\r\nk=v\r\n[User]\r\nUname=234\r\n"},
    {"missing section, LF, no ending at the end", "[Other]\nk=v", Uname, "234", "[Other]\nk=v\n[User]\nUname=234\n"},
    {"replaces in place, keeping the key's spelling", "[user]\r\n  UNAME = \"old\" \r\nUpass=\r\n", Uname, "new",
     "[user]\r\nUNAME=new\r\nUpass=\r\n"},
    {"replaces the first of two", "[User]\r\nUname=1\r\nUname=2\r\n", Uname, "3", "[User]\r\nUname=3\r\nUname=2\r\n"},
    {"empty value keeps the key", "[User]\r\nUname=234\r\nRemUser=1\r\n", Uname, "",
     "[User]\r\nUname=\r\nRemUser=1\r\n"},
    {"appends a missing key after the last line of its section",
     "[User]\r\nUname=234\r\n; note\r\n\r\n[Other]\r\nk=v\r\n", QStringLiteral("RemUser"), "1",
     "[User]\r\nUname=234\r\n; note\r\nRemUser=1\r\n\r\n[Other]\r\nk=v\r\n"},
    {"appends to a section at the end without a line ending", "[User]\nUname=234", QStringLiteral("RemUser"), "1",
     "[User]\nUname=234\nRemUser=1\n"},
    {"a last line ending in a lone CR", "[User]\nRemUser=1\r", Uname, "x", "[User]\nRemUser=1\rUname=x\n"},
    {"CR-only file, replaced in place", "[User]\rUname=old\rRemUser=1\r", Uname, "new",
     "[User]\rUname=new\rRemUser=1\r"},
    {"CR-only file, a missing key ends in CR too", "[User]\rRemUser=1\r", Uname, "x", "[User]\rRemUser=1\rUname=x\r"},
    {"keeps comments, unknown keys, other sections and mixed endings",
     "; top\r\n[A]\nx = 1 \r\n[User]\r\nUname=old\n  Extra = \"kept\"  \r\n[B]\r\ny=2", Uname, "new",
     "; top\r\n[A]\nx = 1 \r\n[User]\r\nUname=new\n  Extra = \"kept\"  \r\n[B]\r\ny=2"},
    {"quotes a value with blanks at its ends", std::nullopt, Uname, " 2 4 ", "[User]\r\nUname=\" 2 4 \"\r\n"},
    {"quotes a value in quotes", std::nullopt, Uname, "'x'", "[User]\r\nUname=\"'x'\"\r\n"},
    {"GBK bytes", std::nullopt, Uname, "啊€ก", "[User]\r\nUname=\xB0\xA1\x80?\r\n"},
};

TEST_F(IniFolder, WritesFixtures)
{
    for (const WriteCase& c : WriteCases) {
        SCOPED_TRACE(c.what);
        setFile(c.before);
        // A character that GBK cannot hold does not fail the write; in a value it is stored as ?
        // instead.
        EXPECT_TRUE(m_ini.writeString(User, c.key, c.value, path()));
        EXPECT_EQ(file(), c.after);
    }
}

TEST_F(IniFolder, EveryValueReadsBackAsWritten)
{
    // 259 is the longest length that reads back whole. A semicolon or bracket after Uname= is
    // plain text, as it does not start the line.
    const QString values[] = {
        "",  "234", " leading", "trailing\t",      " both ",          "\"quoted\"",  "'quoted'",         "\"",
        "'", "\"'", "a=b",      "; not a comment", "[not a section]", "啊 \u3000鳣", QString(259, u'x'),
    };
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        // The file is not put back in between, so each write after the first replaces the value
        // before it, quotes included.
        EXPECT_TRUE(m_ini.writeString(User, Uname, value, path()));
        EXPECT_EQ(m_ini.readString(User, Uname, QStringLiteral("dflt"), path()), value);
    }
}

// 上, 丽 and 不 are U+4E0A, U+4E3D and U+4E0D: in UTF-16 their code units hold
// the bytes of LF, "=" and CR.
const QString UnitsLikeLineBreaks = QStringLiteral("上丽不");

struct FormReadCase {
    const char* what;
    QString file;
    QString key;
    QString expected; // with default "dflt"
};

// Values are held to GBK whatever the file's form, so the Thai letter becomes ? even where the
// file can hold it. The last row has 1 + 130 * 2 = 261 GBK bytes and comes back as x and 129
// characters, 259 bytes.
const FormReadCase FormReadCases[] = {
    {"a remembered account", "[User]\r\nUname=用户\r\nRemUser=1\r\n", Uname, "用户"},
    {"the key after it", "[User]\r\nUname=用户\r\nRemUser=1\r\n", QStringLiteral("RemUser"), "1"},
    {"blanks, quotes and case", " [ user ] \r\n\tUNAME = \" 用户 \" \r\n", Uname, " 用户 "},
    {"LF and lone CR line endings", "[Other]\nUname=x\r[User]\rUname=用户\n", Uname, "用户"},
    {"code units that hold the bytes of LF, = and CR", "[User]\r\nUname=" + UnitsLikeLineBreaks + "\r\n", Uname,
     UnitsLikeLineBreaks},
    {"a missing key", "[User]\r\nRemUser=1\r\n", Uname, "dflt"},
    {"a mark alone", "", Uname, "dflt"},
    {"a character GBK cannot hold reads as ?", "[User]\r\nUname=\u0E01用\r\n", Uname, "?用"},
    {"cut to 259 GBK bytes, not 259 characters", "[User]\r\nUname=x" + QString(130, u'啊') + "\r\n", Uname,
     "x" + QString(129, u'啊')},
};

TEST_F(IniFolder, ReadsEveryForm)
{
    for (const TextForm& form : TextForms) {
        for (const FormReadCase& c : FormReadCases) {
            SCOPED_TRACE(std::string(form.name) + ": " + c.what);
            setFile(form.file(c.file));
            EXPECT_EQ(m_ini.readString(User, c.key, QStringLiteral("dflt"), path()), c.expected);
            EXPECT_EQ(file(), form.file(c.file)) << "reading changed the file";
        }
    }
}

// Both texts go through the same form, so a lost mark or a line added in another encoding shows up
// as different bytes.
struct FormWriteCase {
    const char* what;
    QString before;
    QString key;
    QString value;
    QString after;
};

// The layout rules are those of WriteCases. In the LF row the new key belongs after the comment
// line; a search for line ends by single bytes would split that line inside a character.
const FormWriteCase FormWriteCases[] = {
    {"the save of an existing key", "[User]\r\nUname=old\r\nRemUser=1\r\n", Uname, "用户",
     "[User]\r\nUname=用户\r\nRemUser=1\r\n"},
    {"a new key", "[User]\r\nUname=用户\r\n", QStringLiteral("RemUser"), "1", "[User]\r\nUname=用户\r\nRemUser=1\r\n"},
    {"a new section", "[Other]\r\nk=v\r\n", Uname, "用户", "[Other]\r\nk=v\r\n[User]\r\nUname=用户\r\n"},
    {"a mark alone", "", Uname, "用户", "[User]\r\nUname=用户\r\n"},
    {"the key keeps its spelling", "[user]\r\n  UNAME = old \r\n", Uname, "用户", "[user]\r\nUNAME=用户\r\n"},
    {"LF endings, and code units that hold the bytes of LF, = and CR",
     "[User]\nUname=" + UnitsLikeLineBreaks + "\n; " + UnitsLikeLineBreaks + "\n", QStringLiteral("RemUser"), "0",
     "[User]\nUname=" + UnitsLikeLineBreaks + "\n; " + UnitsLikeLineBreaks + "\nRemUser=0\n"},
    {"a character GBK cannot hold is written as ?", "[User]\r\nUname=\r\n", Uname, "\u0E01用",
     "[User]\r\nUname=?用\r\n"},
};

// Every save keeps the file's form and mark: new and changed lines are in the
// form of the lines around them, and every other byte stays.
TEST_F(IniFolder, WritesEveryFormInItsOwnForm)
{
    for (const TextForm& form : TextForms) {
        for (const FormWriteCase& c : FormWriteCases) {
            SCOPED_TRACE(std::string(form.name) + ": " + c.what);
            setFile(form.file(c.before));
            EXPECT_TRUE(m_ini.writeString(User, c.key, c.value, path()));
            EXPECT_EQ(file(), form.file(c.after));
        }
    }
}

// Half a code unit at the end of a UTF-16 file stays there, after the lines a
// write adds, which stay whole code units.
TEST_F(IniFolder, AnOddByteAtTheEndOfAUtf16FileStaysLast)
{
    const TextForm& utf16le = torvane::tests::Utf16Le;
    // The second text lacks a line ending. The write adds it before the new key, so both lead to
    // the same bytes.
    for (const QString& before : {QStringLiteral("[User]\r\nUname=old\r\n"), QStringLiteral("[User]\r\nUname=old")}) {
        SCOPED_TRACE(before.toStdString());
        // One extra byte makes the length odd. Lines added after it would have all their code
        // units shifted by a byte.
        setFile(utf16le.file(before) + 'A');
        EXPECT_EQ(m_ini.readString(User, Uname, QString(), path()), QStringLiteral("old"));
        EXPECT_TRUE(m_ini.writeString(User, QStringLiteral("RemUser"), QStringLiteral("1"), path()));
        EXPECT_EQ(file(), utf16le.file(QStringLiteral("[User]\r\nUname=old\r\nRemUser=1\r\n")) + 'A');
        EXPECT_EQ(m_ini.readString(User, QStringLiteral("RemUser"), QString(), path()), QStringLiteral("1"));
    }
}

TEST_F(IniFolder, AFailedWriteChangesNothing)
{
    const QString missingFolder = m_folder.filePath(QStringLiteral("missing/Dud.ini"));
    EXPECT_FALSE(m_ini.writeString(User, Uname, QStringLiteral("234"), missingFolder));
    EXPECT_FALSE(QFile::exists(missingFolder));
    EXPECT_FALSE(QDir(m_folder.filePath(QStringLiteral("missing"))).exists());

    // A settings path that names a folder.
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("Dud.ini")));
    // A folder can be neither read nor replaced as a file: the write fails and the read falls back
    // to the default.
    EXPECT_FALSE(m_ini.writeString(User, Uname, QStringLiteral("234"), path()));
    EXPECT_TRUE(QFileInfo(path()).isDir());
    EXPECT_EQ(m_ini.readString(User, Uname, QStringLiteral("dflt"), path()), QStringLiteral("dflt"));
    // The failed write may not leave a temporary file behind either.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), QStringList());
}

// A write that could not stay on its one line, or would not read back under
// its names, is refused and leaves every byte of the file as it was.
TEST_F(IniFolder, AWriteThatWouldBreakItsLineIsRefused)
{
    const QByteArray before = "[User]\r\nUname=234\r\nRemUser=1\r\n[Other]\r\nk=v\r\n";
    // Each row would read back as something else. The key RemUser= would give the line RemUser==0,
    // which reads as RemUser with the value =0; a line break in a value would add a key or a
    // section; a leading blank would be trimmed away. The Thai letter is refused in a key though
    // allowed in a value, because a name turned into ? is no longer the name asked for.
    const struct {
        QString section;
        QString key;
        QString value;
    } cases[] = {
        {User, Uname, "demo01\nRemUser=0"},
        {User, Uname, "demo01\n[Extra]"},
        {User, Uname, "demo01\r\n[Extra]"},
        {User, Uname, "demo01\r[Extra]"},
        {User, Uname, "\n"},
        {User, "Uname\nRemUser", "0"},
        {User, "RemUser=", "0"},
        {User, "[Other]", "0"},
        {User, ";Uname", "0"},
        {User, " Uname", "0"},
        {User, "", "0"},
        {User, "\u0E01", "0"}, // a Thai letter: GBK cannot hold it
        {"User]\r\n[Other", "k", "0"},
        {"Other]", "k", "0"},
        {" Other", "k", "0"},
        {"", "k", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.section + u'|' + c.key + u'|' + c.value).toStdString());
        setFile(before);
        EXPECT_FALSE(m_ini.writeString(c.section, c.key, c.value, path()));
        EXPECT_EQ(file(), before);
        setFile(std::nullopt);
        // The row runs again with no file in place, as a refusal has to come before the file is
        // created.
        EXPECT_FALSE(m_ini.writeString(c.section, c.key, c.value, path()));
        EXPECT_FALSE(QFile::exists(path())) << "a refused write created the file";
    }
    // Files that hold such lines already still read as they did.
    setFile("[User]\r\nUname=demo01\r\nRemUser=0\r\n[Extra]\r\n");
    EXPECT_EQ(m_ini.readString(User, Uname, QString(), path()), QStringLiteral("demo01"));
    EXPECT_EQ(m_ini.readString(User, QStringLiteral("RemUser"), QString(), path()), QStringLiteral("0"));
}

// A child process rewrites one key of a large file over and over; killing it
// at any moment leaves the file as it was before or after one whole write.
TEST_F(IniFolder, AKilledWriterLeavesAWholeFile)
{
    QByteArray padding;
    for (int i = 0; i < 2000; ++i)
        padding += "Key" + QByteArray::number(i) + " = \xB0\xA1 padding that makes every write take a while\r\n";
    // The value sits between a long head and a tail with one more section, so a file cut short at
    // any point fails the check of its ends.
    const QByteArray head = "; settings\r\n[Padding]\r\n" + padding + "[User]\r\nUname=";
    const QByteArray tail = "\r\nRemUser=1\r\n[Tail]\r\nlast=1\r\n";
    setFile(head + "start" + tail);

    const QRegularExpression value(QStringLiteral("^(start|value-\\d+)$"));
    // The file is not put back between rounds, so each writer starts from what the last kill left.
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        QProcess writer;
        writer.start(QStringLiteral(TORVANE_INI_WRITE_LOOP), {path(), QString::number(round)});
        ASSERT_TRUE(writer.waitForStarted());
        // Let it finish a few whole writes first; it then is in the middle of
        // the next one when the kill comes.
        for (int written = 0; written < 1 + round % 4;) {
            // Waits for one to four writes, depending on the round, counting one line of output as
            // one write. The wait fails after 30 seconds or when the writer ends. One wake-up may
            // bring several lines or part of one, so the inner loop takes whole lines only.
            ASSERT_TRUE(writer.waitForReadyRead(30000)) << "the writer reports no progress";
            while (writer.canReadLine() && written < 1 + round % 4) {
                writer.readLine();
                ++written;
            }
        }
        // kill leaves the process no chance to clean up. Waiting for its end makes sure nothing
        // writes while the file is checked.
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished());

        const std::optional<QByteArray> now = file();
        ASSERT_TRUE(now.has_value()) << "the file is gone";
        ASSERT_TRUE(now->startsWith(head) && now->endsWith(tail)) << "the file is partial: " << now->size() << " bytes";
        // With both ends known to be intact, what lies between them is the value alone, whatever
        // its length.
        const QByteArray written = now->mid(head.size(), now->size() - head.size() - tail.size());
        ASSERT_TRUE(value.match(QString::fromLatin1(written)).hasMatch()) << written.toStdString();
    }
}

} // namespace
