#include "service/Catalogue.h"

#include "platform/CodePage.h"

namespace torvane::service {

QString DayStamp(const platform::Clock& clock)
{
    return QString::number(clock.now().time().msecsSinceStartOfDay() / 1000);
}

QString TrimSpaces(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

QString EncodeQueryValue(const QString& value)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    QString out;
    for (const char byte : platform::codepage::Encode(value)) {
        const auto b = static_cast<unsigned char>(byte);
        const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-'
            || b == '_' || b == '.' || b == '~';
        if (unreserved) {
            out += QLatin1Char(char(b));
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(Hex[b >> 4]);
            out += QLatin1Char(Hex[b & 0xF]);
        }
    }
    return out;
}

Catalogue::Catalogue(QString serviceRoot, QString searchRoot, const platform::Clock& clock)
    : m_serviceRoot(std::move(serviceRoot)), m_searchRoot(std::move(searchRoot)), m_clock(clock)
{
}

QString Catalogue::versionRequest() const
{
    return m_serviceRoot + QStringLiteral("Ver.txt");
}

QString Catalogue::loginRequest(const QString& account, const QString& password) const
{
    return m_serviceRoot + QStringLiteral("user_bd/1000.asp?action=") + QStringLiteral("Ulogin&SeoUser=")
        + EncodeQueryValue(account) + QStringLiteral("&SeoPass=") + EncodeQueryValue(password);
}

QString Catalogue::registrationRequest(const QString& account, const QString& password, const QString& domain,
                                       const QString& email, const QString& qq) const
{
    return m_serviceRoot + QStringLiteral("user_bd/1000.asp?action=") + QStringLiteral("Ureg&n=")
        + EncodeQueryValue(account) + QStringLiteral("&p=") + EncodeQueryValue(password) + QStringLiteral("&d=")
        + EncodeQueryValue(domain) + QStringLiteral("&m=") + EncodeQueryValue(email) + QStringLiteral("&qq=")
        + EncodeQueryValue(qq);
}

QString Catalogue::workPoll(const QString& account) const
{
    return m_serviceRoot + QStringLiteral("user_bd/1000.asp?action=") + QStringLiteral("UWork&SeoUser=")
        + EncodeQueryValue(account) + QStringLiteral("&SendCounter=") + QStringLiteral("0");
}

QString Catalogue::searchPing() const
{
    return m_searchRoot + QStringLiteral("s?wd=bsbaiduiecomutf-8rsvsug9spt") + DayStamp(m_clock)
        + QStringLiteral("&tj=-100");
}

QString Catalogue::panelLoginPage(const QString& account, const QString& password) const
{
    return m_serviceRoot + QStringLiteral("user_bd/login.asp?action=Ulogin&SeoUser=") + EncodeQueryValue(account)
        + QStringLiteral("&SeoPass=") + EncodeQueryValue(password) + QStringLiteral("&cache=") + DayStamp(m_clock);
}

QString Catalogue::keywordPage() const
{
    return m_serviceRoot + QStringLiteral("user_bd/Userkwd.asp?do=");
}

QString Catalogue::accountPage() const
{
    return m_serviceRoot + QStringLiteral("user_bd/MdUser.asp?do=");
}

QString Catalogue::aboutPage() const
{
    return m_serviceRoot + QStringLiteral("user_bd/contact.asp?do=");
}

QString Catalogue::withDayStamp(const QString& url) const
{
    return url + DayStamp(m_clock);
}

} // namespace torvane::service
