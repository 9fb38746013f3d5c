#include "logic/account/RegistrationPresenter.h"

#include "tests/support/FakeDialogs.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <map>
#include <optional>
#include <set>

using namespace torvane;
using namespace torvane::testing;
using torvane::logic::account::ConfirmationCode;
using torvane::logic::account::RegistrationPresenter;
using torvane::logic::account::RegistrationView;
using Box = RegistrationView::Box;

namespace {

class FakeRegistrationView final : public RegistrationView {
public:
    void setOuterSize(QSize twips) override { outerSize = twips; }
    QString text(Box box) const override
    {
        const auto it = texts.find(box);
        return it == texts.end() ? QString() : it->second;
    }
    void setDomainText(const QString& text) override { texts[Box::WebDomain] = text; }
    void setCodeCaption(const QString& text) override { codeCaption = text; }
    void focus(Box box) override { focused = box; }
    void setRegisterEnabled(bool enabled) override { registerEnabled = enabled; }
    void closeWindow() override { closed = true; }

    QSize outerSize;
    std::map<Box, QString> texts;
    QString codeCaption;
    std::optional<Box> focused;
    bool registerEnabled = true;
    bool closed = false;
};

class RegistrationPresenterTest : public ::testing::Test {
protected:
    // The window loaded and every box filled with a value that passes.
    void loadAndFill()
    {
        form.load();
        view.texts[Box::URegName] = QStringLiteral("new_user1");
        view.texts[Box::URegPass] = QStringLiteral("Secret_12");
        view.texts[Box::UCfgPass] = QStringLiteral("Secret_12");
        view.texts[Box::UEmail] = QStringLiteral("new.user@example.com");
        view.texts[Box::CfgCode] = form.confirmationCode();
        view.texts[Box::UQQ] = QStringLiteral("12345");
    }

    QString expectedRequest() const
    {
        return catalogue.registrationRequest(QStringLiteral("new_user1"), QStringLiteral("Secret_12"),
                                             QStringLiteral("torvane.com"), QStringLiteral("new.user@example.com"),
                                             QStringLiteral("12345"));
    }

    VirtualClock clock;
    FakeFetch regInet{clock};
    FakeDialogs dialogs;
    service::Catalogue catalogue{QStringLiteral("http://127.0.0.1:8470/"),
                                 QStringLiteral("http://127.0.0.1:8470/search/"), clock};
    FakeRegistrationView view;
    QStringList handedBack;
    RegistrationPresenter form{
        view, regInet, dialogs, clock, catalogue, [this](const QString& account, const QString& password) {
            handedBack << account << password << QStringLiteral("after %1 messages").arg(dialogs.shown.size())
                       << (view.closed ? QStringLiteral("closed") : QStringLiteral("open"));
        }};
};

TEST(ConfirmationCode, FirstFourDigitsThenZeros)
{
    const std::pair<int, const char*> rows[] = {{0, "0000"},   {7, "7000"},    {42, "4200"},
                                                {123, "1230"}, {4567, "4567"}, {9998, "9998"}};
    for (const auto& [n, code] : rows)
        EXPECT_EQ(ConfirmationCode(n), QString::fromLatin1(code)) << "n = " << n;
}

TEST_F(RegistrationPresenterTest, LoadSetsSizeDomainAndAFourDigitCode)
{
    form.load();
    EXPECT_EQ(view.outerSize, QSize(4800, 4275));
    EXPECT_EQ(view.text(Box::WebDomain), "torvane.com");
    EXPECT_EQ(view.codeCaption, form.confirmationCode());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^([1-9][0-9]{3}|0000)$")).match(view.codeCaption).hasMatch())
        << view.codeCaption.toStdString();
}

TEST_F(RegistrationPresenterTest, EachOpeningSeedsTheGeneratorFromTheClock)
{
    std::set<QString> codes;
    for (int opening = 0; opening < 40; ++opening) {
        form.load();
        const QString code = form.confirmationCode();
        form.load(); // the same moment: the same seed, the same code
        EXPECT_EQ(form.confirmationCode(), code);
        EXPECT_NE(code, "9999");
        codes.insert(code);
        clock.advance(1);
    }
    EXPECT_GT(codes.size(), 30u); // a fresh seed at each moment, not one sequence
}

struct CheckRow {
    const char* name;
    std::map<Box, QString> changes; // "%1" stands for the code shown
    QString message; // empty: every check passes
    Box focus = Box::URegName;
};

class RegistrationChecks : public RegistrationPresenterTest, public ::testing::WithParamInterface<CheckRow> {};

TEST_P(RegistrationChecks, FirstFailingCheckShowsItsMessageAndFocusesItsBox)
{
    const CheckRow& row = GetParam();
    loadAndFill();
    for (const auto& [box, text] : row.changes)
        view.texts[box] = text.contains(u"%1") ? text.arg(form.confirmationCode()) : text;
    form.btnRegClicked();

    if (row.message.isEmpty()) {
        EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text.toStdString();
        EXPECT_EQ(regInet.urls().size(), 1);
        EXPECT_FALSE(view.focused.has_value());
        return;
    }
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, row.message);
    EXPECT_TRUE(dialogs.shown[0].title.isEmpty()); // the application title
    EXPECT_EQ(dialogs.shown[0].buttons, platform::Dialogs::Buttons::Ok);
    EXPECT_EQ(view.focused, row.focus);
    EXPECT_TRUE(regInet.urls().isEmpty());
    EXPECT_TRUE(view.registerEnabled);
}

const QString AccountMessage = QStringLiteral("帐号只能为6-12位数字字母组合。");
const QString PasswordMessage = QStringLiteral("密码只能为6-12位数字字母组合。");
const QString ConfirmMessage = QStringLiteral("请确认您的密码");
const QString EmailMessage = QStringLiteral("邮箱格式错误！");
const QString CodeMessage = QStringLiteral("请输入正确的验证码。");
const QString QQMessage = QStringLiteral("QQ只能填写数字。");

INSTANTIATE_TEST_SUITE_P(
    Steps, RegistrationChecks,
    ::testing::Values(
        CheckRow{"AllPass", {}, ""}, CheckRow{"AccountFive", {{Box::URegName, "abcde"}}, AccountMessage, Box::URegName},
        CheckRow{"AccountSix", {{Box::URegName, "abcdef"}}, ""},
        CheckRow{"AccountTwelve", {{Box::URegName, "abcdefghijkl"}}, ""},
        CheckRow{"AccountUnderscore", {{Box::URegName, "_abc_def"}}, ""},
        CheckRow{"AccountHyphen", {{Box::URegName, "abc-def"}}, AccountMessage, Box::URegName},
        CheckRow{"AccountFullStop", {{Box::URegName, "abc.def"}}, AccountMessage, Box::URegName},
        CheckRow{"AccountSpace", {{Box::URegName, "abc def"}}, AccountMessage, Box::URegName},
        CheckRow{"AccountTrailingSpace", {{Box::URegName, "abcdef "}}, AccountMessage, Box::URegName},
        CheckRow{"AccountChinese", {{Box::URegName, "abc用户def"}}, AccountMessage, Box::URegName},
        CheckRow{"AccountEmpty", {{Box::URegName, ""}}, AccountMessage, Box::URegName},
        CheckRow{"PasswordFive", {{Box::URegPass, "abcde"}, {Box::UCfgPass, "abcde"}}, PasswordMessage, Box::URegPass},
        CheckRow{"PasswordHyphen",
                 {{Box::URegPass, "pass-word"}, {Box::UCfgPass, "pass-word"}},
                 PasswordMessage,
                 Box::URegPass},
        CheckRow{"PasswordSpace",
                 {{Box::URegPass, "pass word"}, {Box::UCfgPass, "pass word"}},
                 PasswordMessage,
                 Box::URegPass},
        CheckRow{"PasswordChinese",
                 {{Box::URegPass, "密码abcdef"}, {Box::UCfgPass, "密码abcdef"}},
                 PasswordMessage,
                 Box::URegPass},
        CheckRow{"ConfirmationCase", {{Box::UCfgPass, "SECRET_12"}}, ConfirmMessage, Box::UCfgPass},
        CheckRow{"ConfirmationTrailingSpace", {{Box::UCfgPass, "Secret_12 "}}, ConfirmMessage, Box::UCfgPass},
        CheckRow{"ConfirmationEmpty", {{Box::UCfgPass, ""}}, ConfirmMessage, Box::UCfgPass},
        CheckRow{"DomainNotRoot",
                 {{Box::WebDomain, "www.example.com"}},
                 QStringLiteral("域名输入错误，只能输入根域名(如:example.com)"),
                 Box::WebDomain},
        CheckRow{"EmailEmpty", {{Box::UEmail, ""}}, EmailMessage, Box::UEmail},
        CheckRow{"EmailWithoutAt", {{Box::UEmail, "new.user.example.com"}}, EmailMessage, Box::UEmail},
        CheckRow{"EmailWithoutDotAfterAt", {{Box::UEmail, "new.user@example"}}, EmailMessage, Box::UEmail},
        CheckRow{"CodeLeadingSpace", {{Box::CfgCode, " %1"}}, CodeMessage, Box::CfgCode},
        CheckRow{"CodeTrailingSpace", {{Box::CfgCode, "%1 "}}, CodeMessage, Box::CfgCode},
        CheckRow{"CodeEmpty", {{Box::CfgCode, ""}}, CodeMessage, Box::CfgCode},
        CheckRow{"CodeNeverShown", {{Box::CfgCode, "9999"}}, CodeMessage, Box::CfgCode},
        CheckRow{"QQZero", {{Box::UQQ, "0"}}, ""}, CheckRow{"QQLong", {{Box::UQQ, "98765432109876543210"}}, ""},
        CheckRow{"QQLeadingZero", {{Box::UQQ, "0123"}}, QQMessage, Box::UQQ},
        CheckRow{"QQEmpty", {{Box::UQQ, ""}}, QQMessage, Box::UQQ},
        CheckRow{"QQLetters", {{Box::UQQ, "12345a"}}, QQMessage, Box::UQQ},
        CheckRow{"FirstFailureWins", {{Box::URegName, "abc"}, {Box::UQQ, ""}}, AccountMessage, Box::URegName},
        CheckRow{"PasswordBeforeEmail", {{Box::URegPass, "abc"}, {Box::UEmail, "x"}}, PasswordMessage, Box::URegPass},
        CheckRow{"EmailBeforeCode", {{Box::UEmail, "x"}, {Box::CfgCode, ""}}, EmailMessage, Box::UEmail},
        CheckRow{"CodeBeforeQQ", {{Box::CfgCode, ""}, {Box::UQQ, "x"}}, CodeMessage, Box::CfgCode}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegistrationPresenterTest, RequestCarriesTheTrimmedValuesWithTheButtonDisabled)
{
    loadAndFill();
    std::optional<bool> enabledDuringRequest;
    regInet.setResponder([&](const QString&) {
        enabledDuringRequest = view.registerEnabled;
        return FakeFetch::Reply{QStringLiteral("2"), 2000};
    });
    form.btnRegClicked();
    EXPECT_EQ(regInet.urls(), QStringList{expectedRequest()});
    EXPECT_EQ(enabledDuringRequest, false);
}

struct ReplyRow {
    const char* name;
    QString reply;
    QString message; // empty: no message
};

class RegistrationReplies : public RegistrationPresenterTest, public ::testing::WithParamInterface<ReplyRow> {};

TEST_P(RegistrationReplies, UnsuccessfulReplyLeavesTheWindowReadyWithItsFieldsAndCode)
{
    const ReplyRow& row = GetParam();
    loadAndFill();
    const auto textsBefore = view.texts;
    const QString code = form.confirmationCode();
    regInet.reply(row.reply);

    form.btnRegClicked();

    if (row.message.isEmpty()) {
        EXPECT_TRUE(dialogs.shown.empty());
    } else {
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text, row.message);
        EXPECT_TRUE(dialogs.shown[0].title.isEmpty());
    }
    EXPECT_TRUE(view.registerEnabled);
    EXPECT_FALSE(view.closed);
    EXPECT_TRUE(handedBack.isEmpty());
    EXPECT_EQ(view.texts, textsBefore);
    EXPECT_EQ(form.confirmationCode(), code);
    EXPECT_EQ(view.codeCaption, code);
}

INSTANTIATE_TEST_SUITE_P(Table, RegistrationReplies,
                         ::testing::Values(ReplyRow{"TwoDigits", "33", "服务器无响应！"},
                                           ReplyRow{"ErrorPage", "<html>404</html>", "服务器无响应！"},
                                           ReplyRow{"ThreeWithLineEnd", "3\r\n", "服务器无响应！"},
                                           ReplyRow{"Illegal", "0", "请不要非法操作！"},
                                           ReplyRow{"ServerError", "1", "服务器错误,重试..."},
                                           ReplyRow{"AlreadyRegistered", "2", "该帐号或域名已经存在，不要重复注册。"},
                                           ReplyRow{"Empty", "", ""}, ReplyRow{"OtherCharacter", "9", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegistrationPresenterTest, RegisteredShowsTheMessageThenHandsBackAccountAndPasswordThenCloses)
{
    loadAndFill();
    regInet.reply(QStringLiteral("3"));
    form.btnRegClicked();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("注册成功！点击确定开始登陆！"));
    EXPECT_EQ(handedBack, QStringList({"new_user1", "Secret_12", "after 1 messages", "open"}));
    EXPECT_TRUE(view.closed);
    EXPECT_FALSE(view.registerEnabled);
}

} // namespace
