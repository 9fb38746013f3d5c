// Which of the program's libraries may be opened: only those that nobody but
// the user (and the system) can have put where the program finds them.
#include "platform/ProgramLibraries.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace torvane::platform;

namespace {

Q_LOGGING_CATEGORY(testLog, "torvane.test.libraries")

// A user that is neither the test's nor root, for files another user owns.
uid_t anotherUser()
{
    const passwd* nobody = ::getpwnam("nobody");
    return nobody ? nobody->pw_uid : 65534;
}

class ProgramLibrariesTest : public ::testing::Test {
protected:
    // Makes the folder under the test's own (private) folder with mode.
    QString folder(const QString& relative, mode_t mode)
    {
        const QString path = m_dir.filePath(relative);
        EXPECT_TRUE(QDir().mkpath(path)) << path.toStdString();
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
        return path;
    }

    // Puts a library into folder with mode, and returns its path.
    QString library(const QString& inFolder, mode_t mode = 0644)
    {
        const QString path = QDir(inFolder).filePath(ProgramLibraryFileName("torvane-test"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\x7f"
                   "ELF");
        file.close();
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
        return path;
    }

    static void giveAway(const QString& path)
    {
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), anotherUser(), gid_t(-1)), 0)
            << "could not give " << path.toStdString() << " to another user";
    }

    QTemporaryDir m_dir;
};

TEST_F(ProgramLibrariesTest, OnlyAFolderNobodyElseMayWriteHoldsALibraryThatIsOpened)
{
    ASSERT_TRUE(m_dir.isValid());
    enum Owner { Mine, Another };
    const struct {
        const char* layout;
        bool opened;
        const char* why; // part of the reason given
        Owner libraryOwner = Mine;
        Owner folderOwner = Mine;
    } cases[] = {
        {"private", true, ""},
        {"open/copy", true, ""}, // below a sticky folder, in a folder of the user's own
        {"open", false, "other users may write in the folder"}, // in the sticky folder itself
        {"group", false, "other users may write in the folder"},
        {"group/copy", false, "other users may write in the folder"},
        {"shared-library", false, "other users may write"},
        {"private", false, "belongs to another user", Another},
        {"theirs", false, "belongs to another user", Mine, Another},
        {"link", false, "other users may write in the folder"}, // a link into the group-writable folder
    };
    folder("private", 0700);
    folder("open", 01777);
    folder("open/copy", 0755);
    folder("group", 0775);
    folder("group/copy", 0755);
    folder("shared-library", 0755);
    folder("theirs", 0755);
    folder("link", 0755);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        const QString where = m_dir.filePath(QString::fromLatin1(c.layout));
        QString path;
        if (QString::fromLatin1(c.layout) == "link") {
            const QString target = library(m_dir.filePath("group/copy"));
            path = QDir(where).filePath(ProgramLibraryFileName("torvane-test"));
            QFile::remove(path);
            ASSERT_TRUE(QFile::link(target, path));
        } else {
            path = library(where, QString::fromLatin1(c.layout) == "shared-library" ? 0666 : 0644);
        }
        if (c.libraryOwner == Another || c.folderOwner == Another) {
            if (::geteuid() != 0)
                GTEST_SKIP() << "giving a file to another user needs root";
            giveAway(c.libraryOwner == Another ? path : where);
        }

        const QString why = WhyNotTheUsersOwn(where, path, ::getuid());
        EXPECT_EQ(why.isEmpty(), c.opened) << why.toStdString();
        EXPECT_TRUE(why.contains(QString::fromLatin1(c.why))) << why.toStdString();
        EXPECT_EQ(FindProgramLibrary({where}, "torvane-test", testLog()), c.opened ? path : QString());
        QFile::remove(path);
    }
}

TEST_F(ProgramLibrariesTest, ARefusedLibraryGivesWayToTheNextFolder)
{
    const QString planted = library(folder("open", 01777));
    const QString own = library(folder("private", 0700));
    EXPECT_EQ(FindProgramLibrary({QFileInfo(planted).path(), QFileInfo(own).path()}, "torvane-test", testLog()), own);
    EXPECT_EQ(FindProgramLibrary({QFileInfo(planted).path()}, "torvane-test", testLog()), QString());
    EXPECT_EQ(FindProgramLibrary({m_dir.filePath("missing")}, "torvane-test", testLog()), QString());
}

} // namespace
