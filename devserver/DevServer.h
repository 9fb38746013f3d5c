#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A local stand-in for the service, on 127.0.0.1 only. It speaks the
// service's protocol (version file, login / registration / work-poll actions,
// panel login page and panel pages with a session cookie) and the web
// search's "s" endpoint, keeps accounts and keywords in memory, and lets tests
// script its next replies and read the requests it received.
namespace torvane::devserver {

enum class Endpoint {
    Version,      // GET /Ver.txt
    Login,        // GET /user_bd/1000.asp?action=Ulogin&SeoUser=..&SeoPass=..
    Registration, // GET /user_bd/1000.asp?action=Ureg&n=..&p=..&d=..&m=..&qq=..
    WorkPoll,     // GET /user_bd/1000.asp?action=UWork&SeoUser=..&SendCounter=0
    Search,       // GET /search/s?wd=..&tj=-100
    PanelLogin,   // GET /user_bd/login.asp?action=Ulogin&SeoUser=..&SeoPass=..&cache=..
    KeywordPage,  // GET /user_bd/Userkwd.asp?do=..  (and its add/delete forms)
    AccountPage,  // GET /user_bd/MdUser.asp?do=..
    AboutPage,    // GET /user_bd/contact.asp?do=..
    Other,
};

// A scripted answer for the next request to one endpoint.
struct Scripted {
    enum class Kind { Body, Bytes, NoAnswer };
    Kind kind = Kind::Body;
    std::string body;                   // Kind::Body: sent as is (bytes)
    std::size_t byteCount = 0;          // Kind::Bytes: a body of this many "x"
    int status = 200;                   // HTTP status of Body and Bytes
    std::chrono::milliseconds delay{0}; // wait before answering
    std::string contentType;            // Body and Bytes: this type instead of the endpoint's usual one
    // Kind::NoAnswer: the connection is held open without an answer until the
    // client gives up (or the server stops).
    bool untilReleased = false;         // Body and Bytes: held (after the delay) until release()

    static Scripted text(std::string body, int status = 200) { return {Kind::Body, std::move(body), 0, status, {}, {}}; }
    static Scripted bytes(std::size_t count) { return {Kind::Bytes, {}, count, 200, {}, {}}; }
    static Scripted noAnswer() { return {Kind::NoAnswer, {}, 0, 200, {}, {}}; }
    // This body, sent once the test calls release(): a test acts while the
    // client is sure to be waiting, then lets the answer go.
    static Scripted held(std::string body)
    {
        Scripted answer = text(std::move(body));
        answer.untilReleased = true;
        return answer;
    }
};

struct LoggedRequest {
    Endpoint endpoint;
    std::string path;   // "/user_bd/1000.asp"
    std::string target; // path with the raw query, as sent
    std::map<std::string, std::string> query; // decoded values (percent-decoding, bytes as sent)
    std::string cookie; // the Cookie header, if any
    std::string acceptLanguage; // the Accept-Language header, if any
};

enum class AccountState { Normal = 0, Locked = 1 };

struct Account {
    std::string name;
    std::string password;
    std::string domain;
    std::string email;
    std::string qq;
    AccountState state = AccountState::Normal;
    std::vector<std::string> keywords;
};

class DevServer {
public:
    // Holds the demo accounts (domain <name>.com, e-mail <name>@example.com):
    // demo01 / demo01pass normal with one keyword, demo02 / demo02pass locked
    // with one keyword, demo03 / demo03pass normal without keywords.
    DevServer();
    ~DevServer(); // stops
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds 127.0.0.1:port (0: any free port) and serves in a thread of its
    // own. False when the port cannot be bound.
    bool start(int port = 0);
    void stop();
    int port() const;

    std::string serviceRoot() const; // "http://127.0.0.1:<port>/"
    std::string searchRoot() const;  // "http://127.0.0.1:<port>/search/"
    std::string siteUrl() const;     // "http://127.0.0.1:<port>/site/"

    // The version file's text (default "1.0.1.120704").
    void setVersionText(std::string text);

    void addAccount(Account account);
    std::optional<Account> account(const std::string& name) const;
    void setState(const std::string& name, AccountState state);

    // The next request to endpoint gets this answer instead of the usual one.
    // Several scripted answers for one endpoint are used in order.
    void scriptNext(Endpoint endpoint, Scripted answer);

    // Every panel session ends: panel pages answer "..." until the browser
    // signs in again.
    void expireSessions();

    // The panel markers "..." and "......" go out with this content type
    // (default "text/html; charset=utf-8").
    void setMarkerContentType(std::string type);

    // Lets every answer held by Scripted::held go (those already waiting;
    // one that arrives later is held until the next release).
    void release();

    std::vector<LoggedRequest> requests() const;
    std::size_t count(Endpoint endpoint) const;
    void clearLog();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace torvane::devserver
