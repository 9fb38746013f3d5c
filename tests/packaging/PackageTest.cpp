// The Debian package that scripts/package makes: its metadata and contents,
// and the program unpacked from it, started against the stand-in service on
// the test display, remembering an account where an installed copy keeps it.
#include "devserver/DevServer.h"
#include "platform/credentials/KeychainCredentialStore.h"
#include "settings/RememberedAccount.h"
#include "settings/Scramble.h"
#include "settings/ini/IniProfileFile.h"
#include "tests/support/ProgramWindows.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

using namespace torvane;
using torvane::testing::endProgram;
using torvane::testing::LoginTitle;
using torvane::testing::windowOf;
using torvane::testing::WorkTitle;
using torvane::testing::xdotool;

namespace {

// The permission bits of owner, group and others, one hex digit each. Qt also reports a fourth
// set, 0x0700, for the current user; masking it out lets a result be compared with plain owner
// flags.
const QFile::Permissions OwnerGroupOther(0x7077);

// An exit code of -1 stands for a program that did not start, did not end in time or crashed, so a
// check for 0 covers those cases as well.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program to its end and collects both of its outputs as UTF-8. An empty env means that the
// child inherits the test's own environment, not that it gets none.
Outcome run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env = {},
            int timeoutMs = 60000)
{
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.start(program, arguments);
    // This also fails when the program could not be started at all, for example because a tool is
    // not installed. The kill is followed by a second wait so that the child is gone before p is
    // destroyed.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return {-1, {}, program + QStringLiteral(" did not finish")};
    }
    // A crashed program has no meaningful exit code, so it is reported as -1, but what it printed
    // before is still returned.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The package that the test package_builds made with scripts/package.
class PackageTest : public ::testing::Test {
protected:
    // Runs once before the first test. With no package, or with several left from different
    // builds, s_deb stays empty, because picking one could test a stale package. SetUp then fails
    // each test with the reason.
    static void SetUpTestSuite()
    {
        const QStringList debs = QDir(QStringLiteral(TORVANE_PACKAGE_DIR)).entryList({"torvane_*.deb"}, QDir::Files);
        s_deb = debs.size() == 1 ? QDir(QStringLiteral(TORVANE_PACKAGE_DIR)).filePath(debs.first()) : QString();
    }

    // A fatal failure here keeps the test body from running, so the bodies can rely on one package
    // and a usable temporary folder.
    void SetUp() override
    {
        ASSERT_FALSE(s_deb.isEmpty()) << "not exactly one package in " TORVANE_PACKAGE_DIR
                                         " (the test package_builds makes it)";
        ASSERT_TRUE(m_dir.isValid());
    }

    // Reads one control field without its closing line break. If dpkg-deb fails, the result is
    // empty and the comparison in the calling test fails.
    static QString field(const QString& name)
    {
        return run(QStringLiteral("dpkg-deb"), {"-f", s_deb, name}).out.trimmed();
    }

    // The package unpacked into this test's folder; the prefix (".../usr").
    QString unpack()
    {
        const QString root = m_dir.filePath(QStringLiteral("root"));
        const Outcome unpacked = run(QStringLiteral("dpkg-deb"), {"-x", s_deb, root});
        // A function that returns a value cannot use ASSERT, so a failed unpacking is recorded
        // here and the test goes on with the prefix all the same.
        EXPECT_EQ(unpacked.exitCode, 0) << unpacked.err.toStdString();
        return root + QStringLiteral("/usr");
    }

    // Starts the program with a HOME of this test's own, signs in as demo01
    // with the remember box ticked, and ends the program once the work window
    // shows. Returns the HOME.
    QString signInRemembering(const QString& executable)
    {
        // Declared before the program's process and so destroyed after it. The program is ended
        // before this function returns, so it has its service for as long as it runs.
        devserver::DevServer server;
        EXPECT_TRUE(server.start()) << "the stand-in service did not start";
        const QString home = m_dir.filePath(QStringLiteral("home"));
        const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
        QDir().mkpath(home);
        QDir().mkpath(runtime);
        // The XDG rules ask for a runtime folder that only its owner can enter, and programs may
        // refuse one with wider permissions.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // Starts from the test's own environment so that the display and the session bus stay
        // reachable; only the entries below differ.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        // A value inherited from the developer's session would take precedence over HOME, and the
        // settings would land outside this test's folder.
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("TORVANE_SERVICE_ROOT"), QString::fromStdString(server.serviceRoot()));
        env.insert(QStringLiteral("TORVANE_SEARCH_ROOT"), QString::fromStdString(server.searchRoot()));
        env.insert(QStringLiteral("TORVANE_SITE_URL"), QString::fromStdString(server.siteUrl()));
        QProcess program;
        program.setProcessEnvironment(env);
        // The program's own messages go straight to the test's output, where they help to explain
        // a window that never appears.
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(executable, {});
        EXPECT_TRUE(program.waitForStarted(10000)) << executable.toStdString();

        const QString login = windowOf(program.processId(), LoginTitle);
        EXPECT_FALSE(login.isEmpty()) << "no login window";
        if (!login.isEmpty()) {
            // Account box, password box, login button, remember box.
            xdotool({"windowfocus", "--sync", login});
            xdotool({"type", "--delay", "20", "demo01"});
            xdotool({"key", "Tab"});
            xdotool({"type", "--delay", "20", "demo01pass"});
            // From the password box two Tabs pass the login button and reach the remember box,
            // where space ticks it. Shift+Tab goes back to the login button and the last space
            // presses it. The box has to be ticked before the sign-in, so the order of these keys
            // matters.
            xdotool({"key", "--delay", "50", "Tab", "Tab", "space", "shift+Tab", "space"});
            EXPECT_FALSE(windowOf(program.processId(), WorkTitle).isEmpty()) << "no work window after signing in";
            // Looked up while the program still runs, since its windows vanish with it. The result
            // is only stored; the test that cares about the class checks it.
            m_windowClass = windowOf(program.processId(), m_expectedClass, true, 1000);
        }
        // Reached even when a window was missing, as the checks above do not leave the function.
        // The caller then reads the settings file with the program no longer running.
        endProgram(program);
        return home;
    }

    // The remembered account in the settings file at path and its password in
    // the credential store; removes the store's entry.
    void expectRemembered(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        SCOPED_TRACE("Dud.ini holds: " + file.readAll().toStdString());
        settings::IniProfileFile ini;
        const QString section = QStringLiteral("User");
        EXPECT_EQ(settings::UnscrambleText(ini.readString(section, QStringLiteral("Uname"), {}, path)),
                  QStringLiteral("demo01"));
        EXPECT_EQ(ini.readString(section, QStringLiteral("Upass"), QStringLiteral("missing"), path), QString());
        EXPECT_EQ(ini.readString(section, QStringLiteral("RemUser"), {}, path), QStringLiteral("1"));
        EXPECT_EQ(QFileInfo(path).permissions() & OwnerGroupOther, QFile::ReadOwner | QFile::WriteOwner);

        platform::KeychainCredentialStore store;
        const QString entry = settings::RememberedPasswordEntry(path);
        EXPECT_EQ(store.read(entry), std::optional<QString>(QStringLiteral("demo01pass")));
        store.remove(entry);
    }

    // Shared by all the tests of the suite: found once, then only read.
    static QString s_deb;

    // Made anew for each test and deleted with everything in it when the fixture is destroyed,
    // including the unpacked package, HOME and settings.
    QTemporaryDir m_dir;
    // The class that signInRemembering looks for. A test that expects another one must set it
    // before that call.
    QString m_expectedClass = QStringLiteral("Torvane");
    QString m_windowClass;
};

QString PackageTest::s_deb;

} // namespace

TEST_F(PackageTest, NamesTheProgramItsVersionArchitectureAndDependencies)
{
    EXPECT_EQ(field("Package"), QStringLiteral("torvane"));
    EXPECT_EQ(field("Version"), QStringLiteral(TORVANE_VERSION));
    EXPECT_EQ(field("Architecture"), run(QStringLiteral("dpkg"), {"--print-architecture"}).out.trimmed());
    EXPECT_EQ(QFileInfo(s_deb).fileName(),
              QStringLiteral("torvane_%1_%2.deb").arg(field("Version"), field("Architecture")));
    EXPECT_TRUE(field("Description").startsWith(QStringLiteral("desktop client for the Torvane")));

    // Found from the program's libraries, and the pieces those cannot show.
    const QStringList depends = field("Depends").split(QStringLiteral(", "));
    for (const char* package :
         {"libc6", "libqt6core6", "libqt6widgets6", "libqt6keychain1", "libcurl4", "libproxy1v5", "qt6-qpa-plugins",
          "qml6-module-qtwebengine", "qml6-module-qtquick", "qml6-module-qtquick-window", "qml6-module-qtqml",
          "qml6-module-qtqml-models", "qml6-module-qtqml-workerscript", "qt6-translations-l10n"}) {
        const bool listed = std::any_of(depends.begin(), depends.end(), [&](const QString& d) {
            return d == QLatin1String(package) || d.startsWith(QLatin1String(package) + u' ');
        });
        EXPECT_TRUE(listed) << package << " is not in Depends: " << field("Depends").toStdString();
    }
    EXPECT_TRUE(field("Recommends").contains(QStringLiteral("gnome-keyring"))) << field("Recommends").toStdString();
    EXPECT_TRUE(field("Recommends").contains(QStringLiteral("fonts-wqy-microhei")));
    for (const char* plugin : {"libproxy1-plugin-gsettings", "libproxy1-plugin-kconfig", "libproxy1-plugin-webkit"})
        EXPECT_TRUE(field("Recommends").contains(QLatin1String(plugin))) << field("Recommends").toStdString();
}

TEST_F(PackageTest, HoldsTheProgramItsBrowserMenuEntryIconsMetainfoAndTimer)
{
    const QString usr = unpack();
    // The order matters at the start of the list: the validators below take the desktop entry from
    // index 1 and the metainfo from index 2. New files belong at the end.
    QStringList expected = {
        "bin/torvane", "share/applications/torvane.desktop", "share/metainfo/net.torvane.Torvane.metainfo.xml",
        "share/icons/hicolor/scalable/apps/torvane.svg",
        // found by the program from its own folder, where ldconfig never looks
        TORVANE_PRIVATE_LIBDIR "/libtorvane-browser.so", TORVANE_PRIVATE_LIBDIR "/libtorvane-keychain.so",
        "share/man/man1/torvane.1.gz", "share/doc/torvane/changelog.gz", "share/doc/torvane/copyright",
        "lib/systemd/user/torvane-daily.service", "lib/systemd/user/torvane-daily.timer"};
    // Both places of %1 take the same number, so 16 gives "16x16". An icon size added to the
    // package needs adding here too.
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256})
        expected << QStringLiteral("share/icons/hicolor/%1x%1/apps/torvane.png").arg(side);
    for (const QString& file : expected)
        EXPECT_TRUE(QFileInfo(QDir(usr).filePath(file)).isFile()) << "missing " << file.toStdString();
    // Compares the complete listing, so any additional file in bin/ fails the test, which the loop
    // above would not notice.
    EXPECT_EQ(QDir(QDir(usr).filePath("bin")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"torvane"})
        << "only the program is installed, not the stand-in service";

    const Outcome desktop = run(QStringLiteral("desktop-file-validate"), {QDir(usr).filePath(expected[1])});
    EXPECT_EQ(desktop.exitCode, 0) << desktop.out.toStdString() << desktop.err.toStdString();
    // Without network access the result does not depend on whether the addresses named in the
    // metainfo can be reached.
    const Outcome metainfo = run(QStringLiteral("appstreamcli"),
                                 {"validate", "--no-net", QDir(usr).filePath(expected[2])});
    EXPECT_EQ(metainfo.exitCode, 0) << metainfo.out.toStdString() << metainfo.err.toStdString();
}

// The manual page's Chinese part is the program's help, line for line.
TEST_F(PackageTest, TheManualPageSaysWhatTheHelpSays)
{
    const QString usr = unpack();
    const Outcome page = run(QStringLiteral("gzip"), {"-dc", QDir(usr).filePath("share/man/man1/torvane.1.gz")});
    ASSERT_EQ(page.exitCode, 0) << page.err.toStdString();
    QString text = page.out;
    // Undoes the manual page's escapes so that its lines can equal the printed help. The hyphens
    // go first: "\e-" stands for a backslash and a hyphen, and with "\e" replaced first it would
    // turn into "\-" and then lose its backslash.
    text.replace(QStringLiteral("\\-"), QStringLiteral("-")).replace(QStringLiteral("\\e"), QStringLiteral("\\"));
    const QStringList pageLines = text.split(u'\n');

    const QString program = QDir(usr).filePath("bin/torvane");
    // Both help texts are compared, the general one and that of --work-once.
    for (const QStringList& arguments : {QStringList{"--help"}, QStringList{"--work-once", "--help"}}) {
        const Outcome help = run(program, arguments);
        ASSERT_EQ(help.exitCode, 0) << arguments.join(u' ').toStdString();
        // Each line of the help must equal a whole line of the page, indentation included. The
        // reverse is not asked, so the page may say more than the help does.
        for (const QString& line : help.out.split(u'\n', Qt::SkipEmptyParts))
            EXPECT_TRUE(pageLines.contains(line)) << "not in the manual page: " << line.toStdString();
    }
}

// Installed (here unpacked with its share/ beside bin/): Dud.ini goes to the
// user's configuration folder, never into the program's folder, even though
// the test may write there. Unpacked, not installed, the program finds its
// keyring library only beside itself (it never looks below where it sits).
TEST_F(PackageTest, TheUnpackedProgramRemembersTheAccountInTheUsersConfigurationFolder)
{
    const QString usr = unpack();
    ASSERT_TRUE(QFile::copy(QDir(usr).filePath(TORVANE_PRIVATE_LIBDIR "/libtorvane-keychain.so"),
                            QDir(usr).filePath("bin/libtorvane-keychain.so")));
    QFile entry(QDir(usr).filePath("share/applications/torvane.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    for (const QByteArray& line : entry.readAll().split('\n'))
        if (line.startsWith("StartupWMClass="))
            m_expectedClass = QString::fromUtf8(line.mid(int(sizeof("StartupWMClass=")) - 1));

    const QString home = signInRemembering(QDir(usr).filePath("bin/torvane"));
    EXPECT_EQ(m_windowClass.isEmpty(), false)
        << "no window of class " << m_expectedClass.toStdString() << " (the desktop entry's StartupWMClass)";

    const QString settingsFile = QDir(home).filePath(".config/Torvane/Dud.ini");
    ASSERT_TRUE(QFileInfo::exists(settingsFile)) << "no Dud.ini in the configuration folder";
    EXPECT_EQ(QFileInfo(QFileInfo(settingsFile).absolutePath()).permissions() & OwnerGroupOther,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    expectRemembered(settingsFile);
    EXPECT_EQ(QDir(QDir(usr).filePath("bin")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"libtorvane-keychain.so", "torvane"}));
}

// A copy of the program opens no library from a folder found from where it
// sits: the package's library folder beside the unpacked bin/ is where
// somebody else could have put a library of that name. The password is then
// not kept, and the program still signs in.
TEST_F(PackageTest, AnUnpackedProgramOpensNoLibraryFoundFromWhereItSits)
{
    if (QFileInfo::exists(TORVANE_PRIVATE_LIBDIR_FULL))
        GTEST_SKIP() << "the package is installed on this machine: its " TORVANE_PRIVATE_LIBDIR_FULL " is opened";
    const QString usr = unpack();
    const QString home = signInRemembering(QDir(usr).filePath("bin/torvane"));
    const QString settingsFile = QDir(home).filePath(".config/Torvane/Dud.ini");
    ASSERT_TRUE(QFileInfo::exists(settingsFile)) << "no Dud.ini in the configuration folder";
    platform::KeychainCredentialStore store;
    EXPECT_EQ(store.read(settings::RememberedPasswordEntry(settingsFile)), std::nullopt);
}

// The same program copied alone into a folder of its own (an unpacked
// archive) is portable: Dud.ini beside it, nothing in the user's folders.
TEST_F(PackageTest, APortableCopyRemembersTheAccountBesideItself)
{
    const QString usr = unpack();
    const QString portable = m_dir.filePath(QStringLiteral("Torvane"));
    ASSERT_TRUE(QDir().mkpath(portable));
    // QFile::copy carries the permissions over, so the copy can be executed without a further
    // step.
    ASSERT_TRUE(QFile::copy(QDir(usr).filePath("bin/torvane"), QDir(portable).filePath("torvane")));
    // The program's keyring library goes with it (the program looks beside
    // itself first); the browser's stays behind, as the panel is not tried here.
    ASSERT_TRUE(QFile::copy(QDir(usr).filePath(TORVANE_PRIVATE_LIBDIR "/libtorvane-keychain.so"),
                            QDir(portable).filePath("libtorvane-keychain.so")));

    const QString home = signInRemembering(QDir(portable).filePath("torvane"));
    const QString settingsFile = QDir(portable).filePath("Dud.ini");
    ASSERT_TRUE(QFileInfo::exists(settingsFile)) << "no Dud.ini beside the portable copy";
    // The same checks as for the installed program, but with another path, so the password is
    // looked up under this copy's own entry.
    expectRemembered(settingsFile);
    // HOME is new for this test, so a Torvane folder in it could only come from the run just made.
    EXPECT_FALSE(QFileInfo::exists(QDir(home).filePath(".config/Torvane")));
}
