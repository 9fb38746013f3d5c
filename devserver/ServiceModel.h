#pragma once

#include "devserver/Requests.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The stand-in service without a transport: its accounts, panel sessions and
// keywords, the answer to each decoded request, the answers tests script for
// the next requests, and the log of the requests it was asked. The HTTP
// server (DevServer) delivers its answers; a test can ask it directly.
namespace torvane::devserver {

// A scripted answer for the next request to one endpoint.
struct Scripted {
    enum class Kind { Body, Bytes, NoAnswer };
    Kind kind = Kind::Body;
    std::string body; // Kind::Body: sent as is (bytes)
    std::size_t byteCount = 0; // Kind::Bytes: a body of this many "x"
    int status = 200; // HTTP status of Body and Bytes
    std::chrono::milliseconds delay{0}; // wait before answering
    std::string contentType; // Body and Bytes: this type instead of the endpoint's usual one
    // Kind::NoAnswer: the connection is held open without an answer until the
    // client gives up (or the server stops).
    bool untilReleased = false; // Body and Bytes: held (after the delay) until release()

    static Scripted text(std::string body, int status = 200)
    {
        return {Kind::Body, std::move(body), 0, status, {}, {}};
    }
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

// The log keeps each request as it was decoded.
using LoggedRequest = Request;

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

// A reply as plain data.
struct Reply {
    int status = 200;
    std::string body;
    std::string contentType; // empty: a reply without a body (a redirect, a request given up)
    std::vector<std::pair<std::string, std::string>> headers; // besides Content-Type: Set-Cookie, Location
};

// What the service does with a request: the reply, and when it may go out.
struct Answer {
    enum class Hold {
        None, // the reply goes out after the delay
        UntilReleased, // after the delay, the reply waits for the test to let it go
        NoAnswer, // no reply until the client gives up; the reply (a 503) is for a hold that has to end
    };
    Reply reply;
    std::chrono::milliseconds delay{0};
    Hold hold = Hold::None;
};

// The content types of the service's text replies and of its pages.
inline constexpr char PlainText[] = "text/plain";
inline constexpr char Html[] = "text/html; charset=utf-8";

// Every call is safe from any thread; each one sees and changes the state at once.
class ServiceModel {
public:
    // Holds the demo accounts (domain <name>.com, e-mail <name>@example.com):
    // demo01 / demo01pass normal with one keyword, demo02 / demo02pass locked
    // with one keyword, demo03 / demo03pass normal without keywords.
    ServiceModel();
    ServiceModel(const ServiceModel&) = delete;
    ServiceModel& operator=(const ServiceModel&) = delete;

    // Logs the request and answers it: with the endpoint's next scripted
    // answer if there is one, else as the service does. The answer to the
    // service's actions is its text code ("3" for a login that succeeds); a
    // panel login that succeeds starts a session (its cookie in Set-Cookie)
    // and answers "......"; a panel page without a live session answers
    // "..."; adding or deleting a keyword redirects (303) to the plain list.
    Answer answer(const Request& request);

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

    std::vector<LoggedRequest> requests() const;
    std::size_t count(Endpoint endpoint) const;
    void clearLog();

private:
    // All under m_mutex.
    Reply serviceReply(const Request& request);
    Reply panelLogin(const Request& request);
    Reply panelPage(const Request& request);
    std::optional<Account> sessionAccount(const std::string& session) const;

    mutable std::mutex m_mutex;
    std::string m_versionText = "1.0.1.120704";
    std::string m_markerType = Html;
    std::map<std::string, Account> m_accounts;
    std::map<std::string, std::string> m_sessions; // session id -> account name
    std::map<Endpoint, std::deque<Scripted>> m_scripts;
    std::vector<LoggedRequest> m_log;
};

} // namespace torvane::devserver
