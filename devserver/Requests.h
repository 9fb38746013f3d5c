#pragma once

#include <map>
#include <string>
#include <string_view>

// What the stand-in service makes of a request before it answers: the
// endpoint, the decoded query values and the panel session, from the request
// target (path and raw query, as sent) and its Cookie header. Pure functions
// without any transport, so a test or an in-process fetch can decode a request
// just as the server does.
namespace torvane::devserver {

enum class Endpoint {
    Version, // GET /Ver.txt
    Login, // GET /user_bd/1000.asp?action=Ulogin&SeoUser=..&SeoPass=..
    Registration, // GET /user_bd/1000.asp?action=Ureg&n=..&p=..&d=..&m=..&qq=..
    WorkPoll, // GET /user_bd/1000.asp?action=UWork&SeoUser=..&SendCounter=0
    Search, // GET /search/s?wd=..&tj=-100
    PanelLogin, // GET /user_bd/login.asp?action=Ulogin&SeoUser=..&SeoPass=..&cache=..
    KeywordPage, // GET /user_bd/Userkwd.asp?do=..  (and its add/delete forms)
    AccountPage, // GET /user_bd/MdUser.asp?do=..
    AboutPage, // GET /user_bd/contact.asp?do=..
    Other,
};

// Query values by name (percent-decoding done, bytes as sent).
using Query = std::map<std::string, std::string>;

// The cookie that carries a panel session.
inline constexpr char SessionCookie[] = "TorvaneSession";

struct Request {
    Endpoint endpoint = Endpoint::Other;
    std::string path; // "/user_bd/1000.asp"
    std::string target; // path with the raw query, as sent
    Query query; // decoded values (percent-decoding, bytes as sent)
    std::string cookie; // the Cookie header, if any
    std::string acceptLanguage; // the Accept-Language header, if any
    std::string session; // the value of the session cookie in the Cookie header, empty without one

    // The decoded value of the query parameter name; empty when it is absent.
    std::string value(const std::string& name) const;
};

// "%XX" becomes that byte and "+" a space (as browsers send form values; the
// client itself escapes "+" as "%2B"). A "%" without two hex digits stays.
std::string DecodeValue(std::string_view text);

// A raw query ("a=1&b=%20") as values by name. The first occurrence of a name
// wins; a pair without "=" has an empty value; a pair without a name is dropped.
Query DecodeQuery(std::string_view query);

// The endpoint a path and its query address; Endpoint::Other for anything the
// service does not name (the service's action script with an unknown action
// included).
Endpoint Classify(std::string_view path, const Query& query);

// The value of the cookie name in a Cookie header ("a=1; name=value"), as
// sent; empty when the header has no such cookie.
std::string CookieValue(std::string_view header, std::string_view name);

// A whole request: the target splits at its first "?" into the path and the
// raw query.
Request DecodeRequest(std::string_view target, std::string_view cookie = {}, std::string_view acceptLanguage = {});

} // namespace torvane::devserver
