// IniProfileFile against the system's own profile functions, called the way
// a program of code page 936 calls them: GetPrivateProfileStringA and
// WritePrivateProfileStringA. Both read the same values from the same files
// in every form, a file either one wrote reads the same through the other,
// and each writer keeps the file's mark. The system's writer rewrites the
// whole file in a layout of its own, so the files are compared by their
// values and marks, not byte by byte.
#include <windows.h>

#include "platform/CodePage.h"
#include "settings/ini/IniProfileFile.h"
#include "tests/settings/ini/TextForms.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

using torvane::settings::IniProfileFile;
using torvane::tests::TextForm;
using torvane::tests::TextForms;
namespace codepage = torvane::platform::codepage;

namespace {

QByteArray ansi(const QString& text)
{
    return codepage::Encode(text);
}

struct Query {
    QString section;
    QString key;
};

class SystemProfile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The ANSI functions speak the system's code page, which Wine takes
        // from the locale (this test's environment sets a Chinese one).
        ASSERT_EQ(GetACP(), 936u) << "the ANSI code page is not 936: run under LANG=zh_CN.UTF-8";
        ASSERT_TRUE(m_folder.isValid());
    }

    // A file of its own for every case: the system keeps the files it has
    // read in a cache that it checks by their time of writing only.
    QString newFile(const QByteArray& bytes)
    {
        const QString path = QDir::toNativeSeparators(m_folder.filePath(QStringLiteral("%1.ini").arg(++m_files)));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path;
    }

    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QString systemRead(const Query& q, const QString& path)
    {
        char buffer[260] = {};
        const DWORD n = GetPrivateProfileStringA(ansi(q.section).constData(), ansi(q.key).constData(), "dflt", buffer,
                                                 sizeof buffer, ansi(path).constData());
        return codepage::Decode(QByteArray(buffer, int(n)));
    }

    static bool systemWrite(const QString& section, const QString& key, const QString& value, const QString& path)
    {
        return WritePrivateProfileStringA(ansi(section).constData(), ansi(key).constData(), ansi(value).constData(),
                                          ansi(path).constData());
    }

    QString ourRead(const Query& q, const QString& path)
    {
        return m_ini.readString(q.section, q.key, QStringLiteral("dflt"), path);
    }

    QTemporaryDir m_folder;
    int m_files = 0;
    IniProfileFile m_ini;
};

const QString User = QStringLiteral("User");
const QString Uname = QStringLiteral("Uname");

// A file as a customer's Notepad may leave it. x followed by 130 啊 is 261
// GBK bytes, cut to x and 129 whole 啊.
const QString NotepadFile = QStringLiteral("; Dud.ini\r\n[Other]\r\nUname=other\r\n[ user ]\r\n  UNAME = 用户 \r\n"
                                           "RemUser=1\r\nUpass=\r\nQuoted= \" 用 户 \" \r\nThai=\u0E01用\r\n")
    + "Long=" + QString(300, u'x') + "\r\nLongHan=x" + QString(130, u'啊') + "\r\n[Endings]\nLf=1\nCr=2\rLast=3";

const Query NotepadQueries[] = {
    {User, Uname},
    {User, QStringLiteral("RemUser")},
    {User, QStringLiteral("Upass")},
    {User, QStringLiteral("Quoted")},
    {User, QStringLiteral("Thai")},
    {User, QStringLiteral("Long")},
    {User, QStringLiteral("LongHan")},
    {User, QStringLiteral("Missing")},
    {QStringLiteral("Other"), Uname},
    {QStringLiteral("Missing"), Uname},
    {QStringLiteral("Endings"), QStringLiteral("Lf")},
    {QStringLiteral("Endings"), QStringLiteral("Cr")},
    {QStringLiteral("Endings"), QStringLiteral("Last")},
};

TEST_F(SystemProfile, ReadsTheSameValues)
{
    for (const TextForm& form : TextForms) {
        const QString path = newFile(form.file(NotepadFile));
        for (const Query& q : NotepadQueries) {
            SCOPED_TRACE((QString::fromLatin1(form.name) + ": [" + q.section + "] " + q.key).toStdString());
            EXPECT_EQ(ourRead(q, path), systemRead(q, path));
        }
    }
    // And what they read is what the file says.
    const QString path = newFile(torvane::tests::Utf16Le.file(NotepadFile));
    EXPECT_EQ(ourRead({User, Uname}, path), QStringLiteral("用户"));
    EXPECT_EQ(ourRead({User, QStringLiteral("Thai")}, path), QStringLiteral("?用"));
    EXPECT_EQ(ourRead({User, QStringLiteral("LongHan")}, path), "x" + QString(129, u'啊'));
}

// UTF-8 without its mark is no form of its own: both read it as GBK. (Its
// bytes read as GBK hold no lead byte before a byte that cannot follow one,
// which the code page reads differently from the system on purpose.)
TEST_F(SystemProfile, ReadsUtf8WithoutItsMarkAsGbk)
{
    const QByteArray account = QStringLiteral("用户").toUtf8();
    const QString path = newFile("[User]\r\nUname=" + account + "\r\n");
    EXPECT_EQ(systemRead({User, Uname}, path), codepage::Decode(account));
    EXPECT_EQ(ourRead({User, Uname}, path), codepage::Decode(account));
}

struct Write {
    QString section;
    QString key;
    QString value;
    QString readsAs;
};

// The saves the login window makes, and a new section; values without blanks
// at their ends or quotes around them, which the system's writer would write
// as they are and then read back without (where IniProfileFile quotes them).
const Write Writes[] = {
    {User, Uname, QStringLiteral("新用户"), QStringLiteral("新用户")},
    {User, QStringLiteral("Upass"), QString(), QString()},
    {User, QStringLiteral("RemUser"), QStringLiteral("0"), QStringLiteral("0")},
    {User, QStringLiteral("Thai"), QStringLiteral("\u0E01用"), QStringLiteral("?用")},
    {User, QStringLiteral("Long"), QString(300, u'y'), QString(259, u'y')},
    {QStringLiteral("Extra"), QStringLiteral("k"), QStringLiteral("值"), QStringLiteral("值")},
};

TEST_F(SystemProfile, AFileEitherWroteReadsTheSameThroughTheOtherAndKeepsItsMark)
{
    for (const TextForm& form : TextForms) {
        for (const QString& start :
             {QString(), QStringLiteral("[User]\r\nUname=old\r\nRemUser=1\r\n[Other]\r\nk=v\r\n")}) {
            const QByteArray before = form.file(start);
            const QByteArray mark = form.file(QString());
            const QString ours = newFile(before);
            const QString theirs = newFile(before);
            for (const Write& w : Writes) {
                EXPECT_TRUE(m_ini.writeString(w.section, w.key, w.value, ours));
                EXPECT_TRUE(systemWrite(w.section, w.key, w.value, theirs));
            }
            for (const QString& path : {ours, theirs}) {
                SCOPED_TRACE(std::string(form.name) + (start.isEmpty() ? ", the mark alone" : ", a remembered account")
                             + (path == ours ? ", written by IniProfileFile" : ", written by the system"));
                const QByteArray after = bytesOf(path);
                EXPECT_TRUE(after.startsWith(mark)) << "the file lost its mark";
                if (form.file(QStringLiteral("x")).size() - mark.size() == 2) {
                    EXPECT_EQ(after.size() % 2, 0) << "a UTF-16 file got bytes that are no whole code units";
                }
                for (const Write& w : Writes) {
                    SCOPED_TRACE((u'[' + w.section + "] " + w.key).toStdString());
                    EXPECT_EQ(ourRead({w.section, w.key}, path), w.readsAs);
                    EXPECT_EQ(systemRead({w.section, w.key}, path), w.readsAs);
                }
                if (!start.isEmpty()) {
                    EXPECT_EQ(ourRead({QStringLiteral("Other"), QStringLiteral("k")}, path), QStringLiteral("v"));
                    EXPECT_EQ(systemRead({QStringLiteral("Other"), QStringLiteral("k")}, path), QStringLiteral("v"));
                }
            }
        }
    }
}

} // namespace
