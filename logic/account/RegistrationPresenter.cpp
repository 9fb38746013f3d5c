#include "logic/account/RegistrationPresenter.h"

#include "logic/account/FieldRules.h"
#include "logic/account/RegistrationDomains.h"
#include "service/Replies.h"
#include "service/ReplyTexts.h"

#include <cstdint>
#include <random>

namespace torvane::logic::account {

namespace {

// The window's outer size, in twips.
constexpr QSize RegistrationWindowSize(4800, 4275);

using Box = RegistrationView::Box;

} // namespace

QString ConfirmationCode(int n)
{
    return (QString::number(n).left(4) + QStringLiteral("0000")).left(4);
}

RegistrationPresenter::RegistrationPresenter(RegistrationView& view, platform::HttpFetch& regInet,
                                             platform::Dialogs& dialogs, const platform::Clock& clock,
                                             const service::Catalogue& catalogue, RegisteredHook onRegistered)
    : m_view(view), m_RegInet(regInet), m_dialogs(dialogs), m_clock(clock), m_catalogue(catalogue),
      m_onRegistered(std::move(onRegistered))
{
}

void RegistrationPresenter::load()
{
    m_view.setOuterSize(RegistrationWindowSize);
    m_view.setDomainText(RegistrationDomain);
    // Seeded anew at every opening, so each opening shows its own code.
    std::mt19937 generator(std::uint32_t(m_clock.now().toMSecsSinceEpoch()));
    std::uniform_int_distribution<int> draw(0, 9998);
    m_confirmationCode = ConfirmationCode(draw(generator));
    m_view.setCodeCaption(m_confirmationCode);
}

bool RegistrationPresenter::passesChecks()
{
    const auto fail = [this](const QString& message, Box box) {
        m_dialogs.tell(message);
        m_view.focus(box);
        return false;
    };
    // On the texts as they stand, untrimmed.
    if (!IsAccountToken(m_view.text(Box::URegName)))
        return fail(QStringLiteral("帐号只能为6-12位数字字母组合。"), Box::URegName);
    if (!IsAccountToken(m_view.text(Box::URegPass)))
        return fail(QStringLiteral("密码只能为6-12位数字字母组合。"), Box::URegPass);
    if (m_view.text(Box::URegPass) != m_view.text(Box::UCfgPass))
        return fail(QStringLiteral("请确认您的密码"), Box::UCfgPass);
    if (!IsRootDomain(m_view.text(Box::WebDomain)))
        return fail(QStringLiteral("域名输入错误，只能输入根域名(如:") + ExampleDomain + QStringLiteral(")"),
                    Box::WebDomain);
    if (!IsEmail(m_view.text(Box::UEmail)))
        return fail(QStringLiteral("邮箱格式错误！"), Box::UEmail);
    if (m_view.text(Box::CfgCode) != m_confirmationCode)
        return fail(QStringLiteral("请输入正确的验证码。"), Box::CfgCode);
    if (!IsDigits(m_view.text(Box::UQQ)))
        return fail(QStringLiteral("QQ只能填写数字。"), Box::UQQ);
    return true;
}

void RegistrationPresenter::btnRegClicked()
{
    if (!passesChecks())
        return;

    m_view.setRegisterEnabled(false);
    const QString reply = m_RegInet.openUrl(m_catalogue.registrationRequest(
        service::TrimSpaces(m_view.text(Box::URegName)), service::TrimSpaces(m_view.text(Box::URegPass)),
        service::TrimSpaces(m_view.text(Box::WebDomain)), service::TrimSpaces(m_view.text(Box::UEmail)),
        service::TrimSpaces(m_view.text(Box::UQQ))));

    switch (service::ClassifyRegistrationReply(reply)) {
    case service::RegistrationReply::NoUsableAnswer:
        m_dialogs.tell(QStringLiteral("服务器无响应！"));
        break;
    case service::RegistrationReply::Illegal:
        m_dialogs.tell(service::ReplyText::Illegal);
        break;
    case service::RegistrationReply::ServerError:
        m_dialogs.tell(service::ReplyText::ServerError);
        break;
    case service::RegistrationReply::AlreadyRegistered:
        m_dialogs.tell(QStringLiteral("该帐号或域名已经存在，不要重复注册。"));
        break;
    case service::RegistrationReply::Unrecognised:
        break;
    case service::RegistrationReply::Registered:
        // BtnReg stays disabled: the window is about to close.
        m_dialogs.tell(QStringLiteral("注册成功！点击确定开始登陆！"));
        m_onRegistered(m_view.text(Box::URegName), m_view.text(Box::URegPass));
        m_view.closeWindow();
        return;
    }
    m_view.setRegisterEnabled(true);
}

} // namespace torvane::logic::account
