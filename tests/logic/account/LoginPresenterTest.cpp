#include "logic/account/LoginPresenter.h"

#include "tests/support/FakeDialogs.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <optional>

using namespace torvane;
using namespace torvane::testing;
using torvane::logic::account::LoginHooks;
using torvane::logic::account::LoginPresenter;
using torvane::logic::account::LoginView;

namespace {

const QString DesignText = QStringLiteral("软件加载完毕！");
const QString CheckingText = QStringLiteral("检查新版本，稍等！");

class FakeLoginView final : public LoginView {
public:
    void setOuterSize(QSize twips) override { outerSize = twips; }
    QString accountText() const override { return account; }
    void setAccountText(const QString& text) override { account = text; }
    QString passwordText() const override { return password; }
    void setPasswordText(const QString& text) override { password = text; }
    bool isRememberChecked() const override { return remember; }
    void setRememberChecked(bool checked) override { remember = checked; }
    void setStatusText(const QString& text) override { status = text; }
    void setStatusVisible(bool visible) override { statusVisible = visible; }
    void focusAccount() override { focus = QStringLiteral("UnameInput"); }
    void focusPassword() override { focus = QStringLiteral("UpassInput"); }
    void setLoginEnabled(bool enabled) override { loginEnabled = enabled; }

    QSize outerSize;
    QString account;
    QString password;
    bool remember = false;
    QString status = DesignText; // the design state of `StateLab`
    bool statusVisible = true;
    QString focus;
    bool loginEnabled = true;
};

class LoginPresenterTest : public ::testing::Test {
protected:
    // The account memory: gives stored, and logs what the attempt asks of it
    // with the number of requests sent before.
    class Memory final : public settings::AccountMemory {
    public:
        explicit Memory(LoginPresenterTest& test) : m_test(test) {}
        settings::RememberedAccount load() override
        {
            m_test.log << QStringLiteral("load");
            return m_test.stored;
        }
        bool save(const QString& account, const QString& password) override
        {
            m_test.log << QStringLiteral("save [%1] [%2] after %3 fetches")
                              .arg(account, password)
                              .arg(m_test.userInet.urls().size());
            return m_test.settingsWritable;
        }
        bool forget() override
        {
            m_test.log << QStringLiteral("forget after %1 fetches").arg(m_test.userInet.urls().size());
            return m_test.settingsWritable;
        }

    private:
        LoginPresenterTest& m_test;
    };

    LoginHooks hooks()
    {
        return {[this] {
            log << QStringLiteral("signed in");
            ++signedIn;
        }};
    }

    // The window loaded, its design text gone, the boxes filled.
    void loadAndType(const QString& account, const QString& password, bool remember = false)
    {
        attempt.load();
        clock.advance(1000);
        view.account = account;
        view.password = password;
        view.remember = remember;
        log.clear();
    }

    QString loginUrl(const QString& account, const QString& password) const
    {
        return catalogue.loginRequest(account, password);
    }

    VirtualClock clock;
    std::unique_ptr<FakeTimer> timer1 = clock.makeTimer();
    FakeFetch userInet{clock};
    FakeEventPump pump{clock};
    service::Catalogue catalogue{QStringLiteral("http://127.0.0.1:8470/"),
                                 QStringLiteral("http://127.0.0.1:8470/search/"), clock};
    service::Session session;
    FakeLoginView view;
    settings::RememberedAccount stored;
    bool settingsWritable = true;
    FakeDialogs dialogs;
    QStringList log;
    int signedIn = 0;
    Memory memory{*this};
    LoginPresenter attempt{view, *timer1, userInet, pump, dialogs, catalogue, session, memory, hooks()};
};

TEST_F(LoginPresenterTest, LoadSizesTheWindowAndFillsTheBoxesFromTheRememberedAccount)
{
    struct Row {
        int remember;
        bool checked;
    };
    for (const Row row : {Row{1, true}, Row{0, false}, Row{2, false}, Row{-1, false}}) {
        stored = {QStringLiteral(" abc "), QStringLiteral("p w"), row.remember};
        view.remember = !row.checked;
        attempt.load();
        EXPECT_EQ(view.outerSize, QSize(4950, 3525));
        EXPECT_EQ(view.account, " abc ");
        EXPECT_EQ(view.password, "p w");
        EXPECT_EQ(view.remember, row.checked) << "stored RemUser " << row.remember;
    }
}

TEST_F(LoginPresenterTest, DesignTextIsHiddenOneSecondAfterLoad)
{
    EXPECT_TRUE(timer1->isEnabled());
    EXPECT_EQ(timer1->interval(), 0);
    attempt.load();
    clock.advance(999);
    EXPECT_TRUE(view.statusVisible);
    clock.advance(1);
    EXPECT_FALSE(view.statusVisible);
    EXPECT_EQ(timer1->interval(), 0);
    clock.advance(60000);
    EXPECT_EQ(timer1->ticks(), 1);
}

TEST_F(LoginPresenterTest, StatusShownWithinTheFirstSecondIsHiddenByTheFirstTick)
{
    attempt.load();
    view.account = QStringLiteral("abc");
    view.password = QStringLiteral("pw");
    clock.advance(400);
    userInet.reply(QString()); // no version
    attempt.dengluClicked();
    EXPECT_TRUE(view.statusVisible);
    clock.advance(600);
    EXPECT_FALSE(view.statusVisible);
    EXPECT_EQ(view.status, QStringLiteral("获取版本信息错误,请重试！"));
}

struct StatusRow {
    const char* name;
    QString versionReply;
    std::optional<QString> loginReply; // nothing: no login request is sent
    QString status;
    bool passing; // hidden by Timer1 after 3 s
    bool loginEnabled; // `Denglu` afterwards
};

class LoginStatusTable : public LoginPresenterTest, public ::testing::WithParamInterface<StatusRow> {};

TEST_P(LoginStatusTable, ReplyGivesItsStatus)
{
    const StatusRow& row = GetParam();
    loadAndType(QStringLiteral("abc"), QStringLiteral("pw"));
    userInet.reply(row.versionReply);
    if (row.loginReply)
        userInet.reply(*row.loginReply);

    attempt.dengluClicked();

    QStringList calls{QStringLiteral("open ") + catalogue.versionRequest()};
    if (!row.versionReply.isEmpty())
        calls << QStringLiteral("cancel");
    if (row.loginReply) {
        calls << QStringLiteral("open ") + loginUrl(QStringLiteral("abc"), QStringLiteral("pw"));
        if (!row.loginReply->isEmpty())
            calls << QStringLiteral("cancel");
    }
    EXPECT_EQ(userInet.calls(), calls);
    EXPECT_EQ(pump.pumps(), row.loginReply ? 1 : 0);
    EXPECT_EQ(view.status, row.status);
    EXPECT_TRUE(view.statusVisible);
    EXPECT_EQ(view.loginEnabled, row.loginEnabled);
    EXPECT_FALSE(attempt.loginBusy());
    EXPECT_EQ(signedIn, 0);
    EXPECT_TRUE(session.SessionAccount.isEmpty());

    clock.advance(2999);
    EXPECT_TRUE(view.statusVisible);
    clock.advance(1);
    EXPECT_EQ(view.statusVisible, !row.passing);
    EXPECT_EQ(timer1->interval(), 0);
    EXPECT_EQ(view.loginEnabled, row.loginEnabled);
}

const QString Page = QStringLiteral("<html><body>502 Bad Gateway</body></html>");

INSTANTIATE_TEST_SUITE_P(
    Replies, LoginStatusTable,
    ::testing::Values(
        StatusRow{"NoVersionEmpty", "", std::nullopt, "获取版本信息错误,请重试！", false, true},
        StatusRow{"NoVersionThreeChars", "1.0", std::nullopt, "获取版本信息错误,请重试！", false, true},
        StatusRow{"NoVersionSixteenChars", "1.0.1.1207041234", std::nullopt, "获取版本信息错误,请重试！", false, true},
        StatusRow{"Outdated", "1.0.1.120705", std::nullopt, "版本过期，请下载最新版：Torvane1.0.1.120705", false,
                  false},
        StatusRow{"OutdatedLineEnd", "1.0.1.120704\r\n", std::nullopt,
                  "版本过期，请下载最新版：Torvane1.0.1.120704\r\n", false, false},
        StatusRow{"NetworkFailure", "1.0.1.120704", Page, "网络中断或服务器超时！", false, true},
        StatusRow{"SignedInWithLineEndIsAFailure", "1.0.1.120704", "3\r\n", "网络中断或服务器超时！", false, true},
        StatusRow{"Illegal", "1.0.1.120704", "0", "请不要非法操作！", false, true},
        StatusRow{"ServerError", "1.0.1.120704", "1", "服务器错误,重试...", false, true},
        StatusRow{"WrongCredentials", "1.0.1.120704", "2", "帐号信息错误！", true, true},
        StatusRow{"EmptyLeavesCheckingText", "1.0.1.120704", "", "检查新版本，稍等！", false, true},
        StatusRow{"TwoCharactersLeaveCheckingText", "1.0.1.120704", "10", "检查新版本，稍等！", false, true},
        StatusRow{"OtherCharacterLeavesCheckingText", "1.0.1.120704", "x", "检查新版本，稍等！", false, true},
        StatusRow{"FourCharacterVersionPasses", "abcd", "2", "帐号信息错误！", true, true},
        StatusRow{"FifteenCharacterVersionPasses", "not-the-tag-15c", "2", "帐号信息错误！", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginPresenterTest, EmptyBoxesStopTheAttemptWithAPassingStatusAndFocus)
{
    struct Row {
        QString account;
        QString password;
        QString status;
        QString focus;
    };
    const Row rows[] = {
        {"", "pw", "请输入帐号！", "UnameInput"},
        {"", "", "请输入帐号！", "UnameInput"},
        {"abc", "", "请输入密码！", "UpassInput"},
    };
    for (const Row& row : rows) {
        loadAndType(row.account, row.password, true);
        view.focus.clear();
        attempt.dengluClicked();
        EXPECT_EQ(view.status, row.status);
        EXPECT_TRUE(view.statusVisible);
        EXPECT_EQ(view.focus, row.focus);
        EXPECT_FALSE(attempt.loginBusy());
        EXPECT_TRUE(log.isEmpty()) << "nothing remembered or forgotten: " << log.join(", ").toStdString();
        EXPECT_TRUE(userInet.urls().isEmpty());
        clock.advance(2999);
        EXPECT_TRUE(view.statusVisible);
        clock.advance(1);
        EXPECT_FALSE(view.statusVisible);
    }
}

TEST_F(LoginPresenterTest, AccountOfSpacesOnlyIsNotEmptyAndIsSentTrimmed)
{
    loadAndType(QStringLiteral("   "), QStringLiteral(" pw "), true);
    userInet.reply(service::VersionTag);
    userInet.reply(QStringLiteral("2"));
    attempt.dengluClicked();
    ASSERT_EQ(userInet.urls().size(), 2);
    EXPECT_EQ(userInet.urls()[1], loginUrl(QString(), QStringLiteral("pw")));
    EXPECT_EQ(log, QStringList{"save [   ] [ pw ] after 0 fetches"});
}

TEST_F(LoginPresenterTest, RememberedAccountIsWrittenUntrimmedBeforeAnythingIsSentEvenWhenUnreachable)
{
    loadAndType(QStringLiteral(" abc "), QStringLiteral("pw "), true);
    attempt.dengluClicked(); // every fetch answers "" at once: the service is unreachable
    EXPECT_EQ(log, QStringList{"save [ abc ] [pw ] after 0 fetches"});
    EXPECT_EQ(view.status, QStringLiteral("获取版本信息错误,请重试！"));
}

TEST_F(LoginPresenterTest, UncheckedRemUserForgetsTheRememberedAccountAtTheFirstAttempt)
{
    stored = {QStringLiteral("old"), QStringLiteral("secret"), 1};
    attempt.load();
    view.remember = false;
    log.clear();
    attempt.dengluClicked();
    EXPECT_EQ(log, QStringList{"forget after 0 fetches"});
}

TEST_F(LoginPresenterTest, ASettingsFileThatCannotBeWrittenIsSaidOnceAndTheLoginGoesOn)
{
    const struct Row {
        const char* what;
        bool remember;
        QString message;
    } rows[] = {
        {"remember", true, QStringLiteral("设置文件 Dud.ini 无法写入，帐号未能记住！")},
        {"forget", false, QStringLiteral("设置文件 Dud.ini 无法写入，记住的帐号未能清除！")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A window of its own for each row: the message is said once per window.
        const std::unique_ptr<FakeTimer> timer = clock.makeTimer();
        LoginPresenter fresh{view, *timer, userInet, pump, dialogs, catalogue, session, memory, hooks()};
        const auto fetchesBefore = userInet.urls().size();
        dialogs.shown.clear();
        settingsWritable = false;
        view.account = QStringLiteral("abc");
        view.password = QStringLiteral("pw");
        view.remember = row.remember;
        for (int click = 0; click < 2; ++click) {
            userInet.reply(service::VersionTag);
            userInet.reply(QStringLiteral("2"));
            fresh.dengluClicked();
            EXPECT_EQ(view.status, QStringLiteral("帐号信息错误！")) << "click " << click;
        }
        ASSERT_EQ(dialogs.shown.size(), 1u) << "said once, at the first click";
        EXPECT_EQ(dialogs.shown[0].text, row.message);
        EXPECT_EQ(dialogs.shown[0].buttons, platform::Dialogs::Buttons::Ok);
        EXPECT_EQ(dialogs.shown[0].title, QString()) << "the application title";
        EXPECT_EQ(userInet.urls().size() - fetchesBefore, 4) << "both attempts went on to the service";
    }
}

TEST_F(LoginPresenterTest, AWritableSettingsFileSaysNothing)
{
    for (const bool remember : {true, false}) {
        loadAndType(QStringLiteral("abc"), QStringLiteral("pw"), remember);
        attempt.dengluClicked();
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(LoginPresenterTest, TwoQuickClicksStartOneAttempt)
{
    loadAndType(QStringLiteral("abc"), QStringLiteral("pw"));
    userInet.reply(service::VersionTag);
    userInet.reply(QStringLiteral("2"), 800);
    // The second click arrives while the first attempt waits for the service.
    bool busyAtSecondClick = false;
    pump.queue([&] {
        busyAtSecondClick = attempt.loginBusy();
        attempt.dengluClicked();
    });
    attempt.dengluClicked();
    EXPECT_TRUE(busyAtSecondClick);
    EXPECT_EQ(userInet.urls().size(), 2);
    EXPECT_EQ(log.size(), 1);

    // Once it has ended, the next click starts a new attempt.
    attempt.dengluClicked();
    EXPECT_EQ(userInet.urls().size(), 3);
}

TEST_F(LoginPresenterTest, LoginFetchLetsEventsRunBeforeCancelling)
{
    loadAndType(QStringLiteral("abc"), QStringLiteral("pw"));
    userInet.reply(service::VersionTag);
    userInet.reply(QStringLiteral("1"));
    QStringList seenByPump;
    pump.queue([&] { seenByPump = userInet.calls(); });
    attempt.dengluClicked();
    EXPECT_EQ(seenByPump,
              QStringList({"open " + catalogue.versionRequest(), "cancel",
                           "open " + loginUrl(QStringLiteral("abc"), QStringLiteral("pw"))}));
    EXPECT_EQ(userInet.calls().size(), 4);
    EXPECT_EQ(userInet.calls().last(), "cancel");
}

TEST_F(LoginPresenterTest, TimerTickDueDuringTheLoginFetchHidesTheStatusInTheEventStep)
{
    attempt.load();
    view.account = QStringLiteral("abc");
    view.password = QStringLiteral("pw");
    userInet.reply(service::VersionTag);
    userInet.reply(QString(), 1500); // the design text's tick falls due meanwhile
    attempt.dengluClicked();
    EXPECT_EQ(view.status, CheckingText);
    EXPECT_FALSE(view.statusVisible);
    EXPECT_EQ(timer1->ticks(), 1);
}

TEST_F(LoginPresenterTest, OutdatedClientKeepsDengluDisabled)
{
    loadAndType(QStringLiteral("abc"), QStringLiteral("pw"));
    userInet.reply(QStringLiteral("2.0.0.1"));
    attempt.dengluClicked();
    EXPECT_FALSE(view.loginEnabled);
    attempt.jizhuClicked();
    clock.advance(10000);
    EXPECT_FALSE(view.loginEnabled);
}

TEST_F(LoginPresenterTest, SuccessPaintsTheStatusThenFillsTheSessionTrimmedAndSignsInOnce)
{
    loadAndType(QStringLiteral(" abc "), QStringLiteral(" pw  "));
    userInet.reply(service::VersionTag);
    userInet.reply(QStringLiteral("3"));
    QString statusAtSecondPump;
    QString sessionAtSecondPump = QStringLiteral("unset");
    pump.queue([&] {
        pump.queue([&] {
            statusAtSecondPump = view.statusVisible ? view.status : QString();
            sessionAtSecondPump = session.SessionAccount;
        });
    });

    attempt.dengluClicked();

    EXPECT_EQ(pump.pumps(), 2);
    EXPECT_EQ(statusAtSecondPump, QStringLiteral("登录成功，载入工作窗口.."));
    EXPECT_TRUE(sessionAtSecondPump.isEmpty());
    EXPECT_EQ(session.SessionAccount, "abc");
    EXPECT_EQ(session.SessionPassword, "pw");
    EXPECT_EQ(signedIn, 1);
    EXPECT_EQ(log.last(), "signed in");
    EXPECT_TRUE(attempt.loginBusy());

    // The window is on its way out: a late click changes nothing.
    view.account = QStringLiteral("other");
    attempt.dengluClicked();
    EXPECT_EQ(userInet.urls().size(), 2);
    EXPECT_EQ(session.SessionAccount, "abc");
    EXPECT_EQ(signedIn, 1);
}

TEST_F(LoginPresenterTest, WhatIsTypedWhileTheAttemptRunsChangesNothingItRemembersSendsOrSignsInWith)
{
    loadAndType(QStringLiteral(" abc "), QStringLiteral("pw "), true);
    userInet.reply(service::VersionTag);
    userInet.reply(QStringLiteral("3"));
    // Typed while the login reply's events run, before the session is filled.
    pump.queue([&] {
        view.account = QStringLiteral("other");
        view.password = QStringLiteral("typed");
    });

    attempt.dengluClicked();

    ASSERT_EQ(userInet.urls().size(), 2);
    EXPECT_EQ(userInet.urls()[1], loginUrl(QStringLiteral("abc"), QStringLiteral("pw")));
    EXPECT_EQ(session.SessionAccount, "abc");
    EXPECT_EQ(session.SessionPassword, "pw");
    EXPECT_EQ(log, QStringList({"save [ abc ] [pw ] after 0 fetches", "signed in"}));
}

TEST_F(LoginPresenterTest, JizhuTogglesRemUser)
{
    attempt.load();
    EXPECT_FALSE(view.remember);
    attempt.jizhuClicked();
    EXPECT_TRUE(view.remember);
    attempt.jizhuClicked();
    EXPECT_FALSE(view.remember);
}

} // namespace
