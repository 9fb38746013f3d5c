#include "devserver/Requests.h"

namespace torvane::devserver {
namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::string Request::value(const std::string& name) const
{
    const auto it = query.find(name);
    return it == query.end() ? std::string() : it->second;
}

std::string DecodeValue(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else if (text[i] == '+') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

Query DecodeQuery(std::string_view query)
{
    Query values;
    while (!query.empty()) {
        const auto end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        const auto equals = pair.find('=');
        const std::string name = DecodeValue(pair.substr(0, equals));
        const std::string value = equals == std::string_view::npos ? std::string()
                                                                   : DecodeValue(pair.substr(equals + 1));
        if (!name.empty())
            values.try_emplace(name, value);
        if (end == std::string_view::npos)
            break;
        query.remove_prefix(end + 1);
    }
    return values;
}

Endpoint Classify(std::string_view path, const Query& query)
{
    if (path == "/Ver.txt")
        return Endpoint::Version;
    if (path == "/user_bd/1000.asp") {
        const auto it = query.find("action");
        const std::string_view action = it == query.end() ? std::string_view() : std::string_view(it->second);
        if (action == "Ulogin")
            return Endpoint::Login;
        if (action == "Ureg")
            return Endpoint::Registration;
        if (action == "UWork")
            return Endpoint::WorkPoll;
        return Endpoint::Other;
    }
    if (path == "/user_bd/login.asp")
        return Endpoint::PanelLogin;
    if (path == "/user_bd/Userkwd.asp")
        return Endpoint::KeywordPage;
    if (path == "/user_bd/MdUser.asp")
        return Endpoint::AccountPage;
    if (path == "/user_bd/contact.asp")
        return Endpoint::AboutPage;
    if (path == "/search/s")
        return Endpoint::Search;
    return Endpoint::Other;
}

std::string CookieValue(std::string_view header, std::string_view name)
{
    std::string_view rest = header;
    while (!rest.empty()) {
        const auto end = rest.find(';');
        std::string_view pair = rest.substr(0, end);
        while (!pair.empty() && pair.front() == ' ')
            pair.remove_prefix(1);
        if (pair.size() > name.size() && pair.substr(0, name.size()) == name && pair[name.size()] == '=')
            return std::string(pair.substr(name.size() + 1));
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return {};
}

Request DecodeRequest(std::string_view target, std::string_view cookie, std::string_view acceptLanguage)
{
    Request request;
    const auto questionMark = target.find('?');
    request.path = std::string(target.substr(0, questionMark));
    request.target = std::string(target);
    if (questionMark != std::string_view::npos)
        request.query = DecodeQuery(target.substr(questionMark + 1));
    request.cookie = std::string(cookie);
    request.acceptLanguage = std::string(acceptLanguage);
    request.session = CookieValue(cookie, SessionCookie);
    request.endpoint = Classify(request.path, request.query);
    return request;
}

} // namespace torvane::devserver
