// The login window of the whole program, up to the point where a browser
// would be needed: the remembered account across starts, and closing.
#include "tests/app/WindowFlowFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace torvane;
using namespace torvane::testing;

TEST_F(WindowFlowTest, TheRememberedAccountComesBackAtTheNextStartAndIsForgottenWhenUnchecked)
{
    {
        auto flow = startFlow();
        QWidget* login = flow->loginWindow();
        child<QLineEdit>(login, "UnameInput")->setText(QStringLiteral(" demo01 "));
        child<QLineEdit>(login, "UpassInput")->setText(QStringLiteral("not-the-password"));
        QTest::mouseClick(child<QWidget>(login, "Jizhu"), Qt::LeftButton);
        ASSERT_TRUE(child<QCheckBox>(login, "RemUser")->isChecked());
        QTest::mouseClick(child<QPushButton>(login, "Denglu"), Qt::LeftButton);
        ASSERT_TRUE(
            waitUntil([&] { return child<QLabel>(login, "StateLab")->text() == QStringLiteral("帐号信息错误！"); }));
    }

    // The password is never in the file, in any form.
    QFile ini(m_dir.filePath("Dud.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray stored = ini.readAll();
    ini.close(); // Windows replaces no file that is open, and the next start writes it
    EXPECT_FALSE(stored.contains("not-the-password"));
    EXPECT_TRUE(stored.contains("Upass=\r\n") || stored.contains("Upass=\n")) << stored.toStdString();

    {
        auto flow = startFlow();
        QWidget* login = flow->loginWindow();
        EXPECT_EQ(child<QLineEdit>(login, "UnameInput")->text(), QStringLiteral(" demo01 "));
        EXPECT_EQ(child<QLineEdit>(login, "UpassInput")->text(), QStringLiteral("not-the-password"));
        EXPECT_TRUE(child<QCheckBox>(login, "RemUser")->isChecked());

        QTest::mouseClick(child<QWidget>(login, "Jizhu"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(login, "Denglu"), Qt::LeftButton);
        ASSERT_TRUE(
            waitUntil([&] { return child<QLabel>(login, "StateLab")->text() == QStringLiteral("帐号信息错误！"); }));
    }
    {
        auto flow = startFlow();
        QWidget* login = flow->loginWindow();
        EXPECT_EQ(child<QLineEdit>(login, "UnameInput")->text(), QString());
        EXPECT_EQ(child<QLineEdit>(login, "UpassInput")->text(), QString());
        EXPECT_FALSE(child<QCheckBox>(login, "RemUser")->isChecked());
    }
}

TEST_F(WindowFlowTest, ClosingTheLoginWindowEndsTheProgram)
{
    auto flow = startFlow();
    flow->loginWindow()->close();
    EXPECT_EQ(m_programEnds, 1);
}

// A settings file that cannot be written: the login window says so once, the
// login goes on, and the next start shows no half-remembered account (no
// password in the credential store that the file does not stand for).
TEST_F(WindowFlowTest, ARememberedAccountThatCannotBeWrittenIsSaidAndLeavesNoPasswordBehind)
{
    // A settings path that names a folder cannot be written, whoever runs the test.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("Dud.ini")));
    {
        auto flow = startFlow();
        QWidget* login = flow->loginWindow();
        child<QLineEdit>(login, "UnameInput")->setText(QStringLiteral("demo01"));
        child<QLineEdit>(login, "UpassInput")->setText(QStringLiteral("not-the-password"));
        QTest::mouseClick(child<QWidget>(login, "Jizhu"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(login, "Denglu"), Qt::LeftButton);
        ASSERT_TRUE(
            waitUntil([&] { return child<QLabel>(login, "StateLab")->text() == QStringLiteral("帐号信息错误！"); }));
        QTest::mouseClick(child<QPushButton>(login, "Denglu"), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return m_server.count(devserver::Endpoint::Login) == 2; }));
    }
    ASSERT_EQ(m_dialogs.shown.size(), 1u) << "said once";
    EXPECT_EQ(m_dialogs.shown[0].text, QStringLiteral("设置文件 Dud.ini 无法写入，帐号未能记住！"));

    auto flow = startFlow();
    QWidget* login = flow->loginWindow();
    EXPECT_EQ(child<QLineEdit>(login, "UnameInput")->text(), QString());
    EXPECT_EQ(child<QLineEdit>(login, "UpassInput")->text(), QString());
    EXPECT_FALSE(child<QCheckBox>(login, "RemUser")->isChecked());
}
