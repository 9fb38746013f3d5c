// Each copy's daily task has a name of its own, fit for Task Scheduler; the
// installed copy keeps the name every earlier release used.
#include "platform/schedule/DailyTaskName.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

using torvane::platform::DailyTaskName;
using torvane::platform::PlainDailyTaskName;
using torvane::platform::SameWindowsPath;

namespace {

// Task Scheduler keeps each task as a file named after it.
bool fitForATaskName(const QString& name)
{
    // The nine characters are those Windows refuses in file names, and codes below 0x20 are
    // control characters. One such character anywhere fails the whole name.
    for (const QChar c : name)
        if (QStringView(u"\\/:*?\"<>|").contains(c) || c.unicode() < 0x20)
            return false;
    // The length is counted in UTF-16 units, so a character outside the basic plane takes two of
    // the 200. An empty name passes the loop untouched and is refused here.
    return !name.isEmpty() && name.size() <= 200;
}

} // namespace

TEST(DailyTaskName, TheInstalledCopyKeepsThePlainNameAndEveryOtherCarriesItsFolder)
{
    struct Case {
        const char* folder;
        bool installed;
        const char* name; // the whole name, or its start when it ends in a hash
        // Decides how name is compared: in full when false, as a prefix plus a check of the hash's
        // shape when true.
        bool hashed;
    };
    const Case cases[] = {
        {"C:\\Users\\alice\\AppData\\Local\\Programs\\Torvane", true, "Torvane daily (alice)", false},
        {"D:\\Tools\\Torvane", false, "Torvane daily (alice) D__Tools_Torvane", false},
        {"D:\\Tools\\Torvane\\", false, "Torvane daily (alice) D__Tools_Torvane", false},
        {"D:/Tools/Torvane", false, "Torvane daily (alice) D__Tools_Torvane", false},
        {"\\\\server\\share\\Torvane", false, "Torvane daily (alice) __server_share_Torvane", false},
        {"E:\\", false, "Torvane daily (alice) E__", false},
        {"C:\\Users\\alice\\AppData\\Local\\Programs\\Torvane", false,
         "Torvane daily (alice) C__Users_alice_AppData_Local_Programs_Torvane", false},
        // A _ of the folder's own reads like a separator: the hash tells them apart.
        {"D:\\My_Tools\\Torvane", false, "Torvane daily (alice) D__My_Tools_Torvane~", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString name = DailyTaskName(QStringLiteral("alice"), QString::fromUtf8(c.folder), c.installed);
        EXPECT_TRUE(fitForATaskName(name)) << name.toStdString();
        // Only the shape of the hash is checked, a tilde and eight lower-case hex digits at the
        // very end, so the digits themselves may change without failing this test. Unhashed names
        // are compared whole, which also proves that no hash was added to them.
        if (c.hashed) {
            EXPECT_TRUE(name.startsWith(QString::fromUtf8(c.name))) << name.toStdString();
            EXPECT_TRUE(QRegularExpression(QStringLiteral("~[0-9a-f]{8}$")).match(name).hasMatch())
                << name.toStdString();
        } else {
            EXPECT_EQ(name, QString::fromUtf8(c.name));
        }
    }
    // The name built without a folder must be the one the installed copy got in the first row,
    // since both stand for the same task.
    EXPECT_EQ(PlainDailyTaskName(QStringLiteral("alice")), QStringLiteral("Torvane daily (alice)"));
}

// Two folders never share a task; two spellings of one folder (Windows'
// names ignore case, and so do Task Scheduler's) give one task.
TEST(DailyTaskName, FoldersThatDifferGiveTasksThatDiffer)
{
    // Each long path has 3 + 250 + 8 = 261 characters, more than the 200 a name may have, so the
    // folder cannot go in whole. The two differ only in the drive letter at the start, the part a
    // name that keeps the folder's end loses, so the hash has to tell them apart.
    const QString longA = QStringLiteral("D:\\") + QString(250, u'a') + QStringLiteral("\\Torvane");
    const QString longB = QStringLiteral("E:\\") + QString(250, u'a') + QStringLiteral("\\Torvane");
    // Several of these flatten to the same text: D:\Tools\Torvane, D:\Tools_Torvane and
    // D_\Tools\Torvane would each read D__Tools_Torvane, and both My folders D__My_Tools_Torvane.
    // The order matters too: names[7] below is the name of longA.
    const QStringList folders{
        QStringLiteral("D:\\Tools\\Torvane"),
        QStringLiteral("D:\\Tools_Torvane"),
        QStringLiteral("D:\\Tools\\Torvane_"),
        QStringLiteral("D:\\Tools\\Torvane2"),
        QStringLiteral("D_\\Tools\\Torvane"),
        QStringLiteral("D:\\My_Tools\\Torvane"),
        QStringLiteral("D:\\My\\Tools_Torvane"),
        longA,
        longB,
    };
    QStringList names;
    for (const QString& folder : folders) {
        const QString name = DailyTaskName(QStringLiteral("alice"), folder, false);
        EXPECT_TRUE(fitForATaskName(name)) << name.toStdString();
        // Each name is compared with those before it and added only afterwards, so every pair is
        // met once and no name meets itself. Case is ignored because names differing only in case
        // would still be one task.
        for (const QString& other : names)
            EXPECT_NE(name.compare(other, Qt::CaseInsensitive), 0) << folder.toStdString() << " is named like another";
        names << name;
    }
    // The user is part of the name, so two users running the same folder get separate tasks.
    EXPECT_NE(DailyTaskName(QStringLiteral("alice"), QStringLiteral("D:\\Tools\\Torvane"), false),
              DailyTaskName(QStringLiteral("bob"), QStringLiteral("D:\\Tools\\Torvane"), false));
    // A long folder keeps its end, where copies differ most.
    EXPECT_TRUE(names[7].contains(QStringLiteral("_Torvane~"))) << names[7].toStdString();

    // The first pair contains an underscore and so takes the hashed form: the hash must come out
    // the same whatever the case of the folder. The second pair adds a trailing separator to the
    // change of case.
    for (const auto& [a, b] : {std::pair{"D:\\My_Tools\\Torvane", "d:\\my_tools\\TORVANE"},
                               std::pair{"D:\\Tools\\Torvane", "d:\\tools\\torvane\\"}}) {
        SCOPED_TRACE(a);
        // The names may keep the case in which the folder was spelled, so they are compared
        // without regard to it rather than with EXPECT_EQ on the strings.
        EXPECT_EQ(
            DailyTaskName(QStringLiteral("alice"), QString::fromUtf8(a), false)
                .compare(DailyTaskName(QStringLiteral("alice"), QString::fromUtf8(b), false), Qt::CaseInsensitive),
            0);
    }
}

TEST(DailyTaskName, WindowsPathsCompareAsWindowsNamesFiles)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"C:\\Tools\\Torvane\\torvane.exe", "c:\\tools\\torvane\\TORVANE.EXE", true},
        {"C:\\Tools\\Torvane\\torvane.exe", "C:/Tools/Torvane/torvane.exe", true},
        {"\"C:\\Program Files\\Torvane\\torvane.exe\"", "C:\\Program Files\\Torvane\\torvane.exe", true},
        {"C:\\Tools\\Torvane\\", "C:\\Tools\\Torvane", true},
        {"C:\\Tools\\Torvane\\torvane.exe", "C:\\Tools\\Torvane2\\torvane.exe", false},
        {"C:\\Tools\\Torvane\\torvane.exe", "D:\\Tools\\Torvane\\torvane.exe", false},
        {"C:\\Tools\\Torvane\\torvane.exe", "C:\\Tools\\Torvane\\torvane.com", false},
        {"C:\\", "C:", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        // Both orders are tried, so that tidying up only one of the two arguments would show: the
        // quoted row, for example, has its quotes on the left in one call and on the right in the
        // other.
        EXPECT_EQ(SameWindowsPath(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.same);
        EXPECT_EQ(SameWindowsPath(QString::fromUtf8(c.b), QString::fromUtf8(c.a)), c.same);
    }
}
