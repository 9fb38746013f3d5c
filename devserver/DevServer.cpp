#include "devserver/DevServer.h"

#include "devserver/Pages.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <random>
#include <string_view>
#include <thread>

namespace torvane::devserver {
namespace {

constexpr char Host[] = "127.0.0.1";
constexpr char SessionCookie[] = "TorvaneSession";
constexpr char PlainText[] = "text/plain";
constexpr char Html[] = "text/html; charset=utf-8";

// A held request is let go after this long at the latest, so a script that a
// test forgot cannot pin a worker for good.
constexpr auto LongestHold = std::chrono::seconds(120);
// Held requests and browser keep-alive connections each occupy a worker.
constexpr std::size_t Workers = 32;

using Query = std::map<std::string, std::string>;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "%XX" becomes that byte and "+" a space (as browsers send form values; the
// client itself escapes "+" as "%2B"). A "%" without two hex digits stays.
std::string decodeValue(std::string_view text)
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

// The first occurrence of a name wins.
Query decodeQuery(std::string_view query)
{
    Query values;
    while (!query.empty()) {
        const auto end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        const auto equals = pair.find('=');
        const std::string name = decodeValue(pair.substr(0, equals));
        const std::string value = equals == std::string_view::npos ? std::string() : decodeValue(pair.substr(equals + 1));
        if (!name.empty()) values.try_emplace(name, value);
        if (end == std::string_view::npos) break;
        query.remove_prefix(end + 1);
    }
    return values;
}

std::string valueOf(const Query& query, const std::string& name)
{
    const auto it = query.find(name);
    return it == query.end() ? std::string() : it->second;
}

Endpoint classify(const std::string& path, const Query& query)
{
    if (path == "/Ver.txt") return Endpoint::Version;
    if (path == "/user_bd/1000.asp") {
        const std::string action = valueOf(query, "action");
        if (action == "Ulogin") return Endpoint::Login;
        if (action == "Ureg") return Endpoint::Registration;
        if (action == "UWork") return Endpoint::WorkPoll;
        return Endpoint::Other;
    }
    if (path == "/user_bd/login.asp") return Endpoint::PanelLogin;
    if (path == "/user_bd/Userkwd.asp") return Endpoint::KeywordPage;
    if (path == "/user_bd/MdUser.asp") return Endpoint::AccountPage;
    if (path == "/user_bd/contact.asp") return Endpoint::AboutPage;
    if (path == "/search/s") return Endpoint::Search;
    return Endpoint::Other;
}

// The client reads these as text codes; everything else is shown by a browser.
const char* contentType(Endpoint endpoint)
{
    switch (endpoint) {
    case Endpoint::Version:
    case Endpoint::Login:
    case Endpoint::Registration:
    case Endpoint::WorkPoll: return PlainText;
    default: return Html;
    }
}

std::string cookieValue(const std::string& header, std::string_view name)
{
    std::string_view rest = header;
    while (!rest.empty()) {
        const auto end = rest.find(';');
        std::string_view pair = rest.substr(0, end);
        while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
        if (pair.size() > name.size() && pair.substr(0, name.size()) == name && pair[name.size()] == '=')
            return std::string(pair.substr(name.size() + 1));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return {};
}

// 128 bits from the system's random source.
std::string newSessionId()
{
    std::random_device source;
    std::string id;
    for (int i = 0; i < 4; ++i) {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(source()));
        id += part;
    }
    return id;
}

std::string trimBlanks(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

Account demoAccount(std::string name, std::string qq, AccountState state, std::vector<std::string> keywords)
{
    Account account;
    account.password = name + "pass";
    account.domain = name + ".com";
    account.email = name + "@example.com";
    account.name = std::move(name);
    account.qq = std::move(qq);
    account.state = state;
    account.keywords = std::move(keywords);
    return account;
}

} // namespace

struct DevServer::Impl {
    mutable std::mutex mutex;
    std::condition_variable stopSignal;
    bool stopping = false;
    unsigned releases = 0; // release() calls so far
    std::string versionText = "1.0.1.120704";
    std::string markerType = Html;
    std::map<std::string, Account> accounts;
    std::map<Endpoint, std::deque<Scripted>> scripts;
    std::vector<LoggedRequest> log;
    std::map<std::string, std::string> sessions; // session id -> account name

    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;

    void handle(const httplib::Request& request, httplib::Response& response);
    // Waits for the duration or until the server stops.
    void hold(std::chrono::milliseconds duration);
    void answerScripted(const Scripted& script, Endpoint endpoint, httplib::Response& response);
    std::string serviceReply(Endpoint endpoint, const Query& query);
    void panelLogin(const Query& query, const std::string& cookie, httplib::Response& response);
    void panelPage(Endpoint endpoint, const Query& query, const std::string& cookie, httplib::Response& response);
    std::optional<Account> sessionAccount(const std::string& cookie) const; // under the lock
};

void DevServer::Impl::handle(const httplib::Request& request, httplib::Response& response)
{
    const std::string& target = request.target;
    const auto questionMark = target.find('?');
    LoggedRequest logged;
    logged.path = target.substr(0, questionMark);
    logged.target = target;
    if (questionMark != std::string::npos) logged.query = decodeQuery(std::string_view(target).substr(questionMark + 1));
    logged.cookie = request.get_header_value("Cookie");
    logged.acceptLanguage = request.get_header_value("Accept-Language");
    logged.endpoint = classify(logged.path, logged.query);

    std::optional<Scripted> script;
    {
        std::lock_guard lock(mutex);
        log.push_back(logged);
        auto& queue = scripts[logged.endpoint];
        if (!queue.empty()) {
            script = std::move(queue.front());
            queue.pop_front();
        }
    }
    response.set_header("Cache-Control", "no-store");
    if (script) {
        answerScripted(*script, logged.endpoint, response);
        return;
    }

    switch (logged.endpoint) {
    case Endpoint::Version:
    case Endpoint::Login:
    case Endpoint::Registration:
    case Endpoint::WorkPoll: response.set_content(serviceReply(logged.endpoint, logged.query), PlainText); return;
    case Endpoint::PanelLogin: panelLogin(logged.query, logged.cookie, response); return;
    case Endpoint::KeywordPage:
    case Endpoint::AccountPage:
    case Endpoint::AboutPage: panelPage(logged.endpoint, logged.query, logged.cookie, response); return;
    case Endpoint::Search: response.set_content(pages::searchPage(valueOf(logged.query, "wd")), Html); return;
    case Endpoint::Other: break;
    }
    if (logged.path == "/user_bd/1000.asp") {
        response.set_content("0", PlainText); // an action the service does not know
    } else if (logged.path == "/site/") {
        response.set_content(pages::sitePage(), Html);
    } else {
        response.status = 404;
        response.set_content(pages::notFoundPage(), Html);
    }
}

void DevServer::Impl::hold(std::chrono::milliseconds duration)
{
    std::unique_lock lock(mutex);
    stopSignal.wait_for(lock, duration, [this] { return stopping; });
}

void DevServer::Impl::answerScripted(const Scripted& script, Endpoint endpoint, httplib::Response& response)
{
    if (script.kind == Scripted::Kind::NoAnswer) {
        hold(LongestHold);
        // Whoever asked has given up by now; the server is stopping or the hold ran out.
        response.status = 503;
        return;
    }
    if (script.delay > std::chrono::milliseconds::zero()) hold(script.delay);
    if (script.untilReleased) {
        std::unique_lock lock(mutex);
        const unsigned before = releases;
        stopSignal.wait_for(lock, LongestHold, [&] { return stopping || releases != before; });
    }
    response.status = script.status;
    const std::string type = script.contentType.empty() ? contentType(endpoint) : script.contentType;
    if (script.kind == Scripted::Kind::Bytes)
        response.set_content(std::string(script.byteCount, 'x'), type);
    else
        response.set_content(script.body, type);
}

std::string DevServer::Impl::serviceReply(Endpoint endpoint, const Query& query)
{
    std::lock_guard lock(mutex);
    switch (endpoint) {
    case Endpoint::Version: return versionText;
    case Endpoint::Login: {
        const std::string name = valueOf(query, "SeoUser");
        const std::string password = valueOf(query, "SeoPass");
        if (name.empty() || password.empty()) return "0";
        const auto it = accounts.find(name);
        return it != accounts.end() && it->second.password == password ? "3" : "2";
    }
    case Endpoint::Registration: {
        Account account;
        account.name = valueOf(query, "n");
        account.password = valueOf(query, "p");
        account.domain = valueOf(query, "d");
        account.email = valueOf(query, "m");
        account.qq = valueOf(query, "qq");
        for (const std::string* value : {&account.name, &account.password, &account.domain, &account.email, &account.qq})
            if (value->empty()) return "0";
        // Every copy of the client sends the same registration domain, so
        // only the account name has to be new here.
        if (accounts.count(account.name)) return "2";
        accounts.emplace(account.name, account);
        return "3";
    }
    case Endpoint::WorkPoll: {
        const std::string name = valueOf(query, "SeoUser");
        if (name.empty()) return "0";
        const auto it = accounts.find(name);
        if (it == accounts.end()) return "4";
        const Account& account = it->second;
        if (account.keywords.empty()) return "2";
        return std::string(account.state == AccountState::Locked ? "1" : "0") + "|"
               + std::to_string(account.keywords.size());
    }
    default: return "0";
    }
}

void DevServer::Impl::panelLogin(const Query& query, const std::string& cookie, httplib::Response& response)
{
    const std::string name = valueOf(query, "SeoUser");
    const std::string password = valueOf(query, "SeoPass");
    std::lock_guard lock(mutex);
    const auto it = accounts.find(name);
    if (name.empty() || it == accounts.end() || it->second.password != password) {
        response.set_content(pages::panelLoginFailedPage(), Html);
        return;
    }
    sessions.erase(cookieValue(cookie, SessionCookie));
    const std::string id = newSessionId();
    sessions[id] = name;
    response.set_header("Set-Cookie", std::string(SessionCookie) + "=" + id + "; Path=/; HttpOnly; SameSite=Lax");
    response.set_content("......", markerType);
}

std::optional<Account> DevServer::Impl::sessionAccount(const std::string& cookie) const
{
    const std::string id = cookieValue(cookie, SessionCookie);
    if (id.empty()) return std::nullopt;
    const auto session = sessions.find(id);
    if (session == sessions.end()) return std::nullopt;
    const auto it = accounts.find(session->second);
    if (it == accounts.end()) return std::nullopt;
    return it->second;
}

void DevServer::Impl::panelPage(Endpoint endpoint, const Query& query, const std::string& cookie,
                                httplib::Response& response)
{
    std::unique_lock lock(mutex);
    const std::optional<Account> account = sessionAccount(cookie);
    if (!account) {
        response.set_content("...", markerType);
        return;
    }
    if (endpoint == Endpoint::KeywordPage) {
        const std::string act = valueOf(query, "act");
        if (act == "add" || act == "del") {
            std::vector<std::string>& keywords = accounts[account->name].keywords;
            const std::string keyword = trimBlanks(valueOf(query, "kw"));
            const auto found = std::find(keywords.begin(), keywords.end(), keyword);
            if (act == "add" && !keyword.empty() && found == keywords.end()) keywords.push_back(keyword);
            if (act == "del" && found != keywords.end()) keywords.erase(found);
            // Back to the plain list, so reloading the page does not repeat the change.
            response.set_redirect("/user_bd/Userkwd.asp", 303);
            return;
        }
    }
    lock.unlock();
    switch (endpoint) {
    case Endpoint::KeywordPage: response.set_content(pages::keywordPage(*account), Html); break;
    case Endpoint::AccountPage: response.set_content(pages::accountPage(*account), Html); break;
    default: response.set_content(pages::aboutPage(), Html); break;
    }
}

DevServer::DevServer()
    : m_impl(std::make_unique<Impl>())
{
    addAccount(demoAccount("demo01", "10001", AccountState::Normal, {"torvane"}));
    addAccount(demoAccount("demo02", "10002", AccountState::Locked, {"locked keyword"}));
    addAccount(demoAccount("demo03", "10003", AccountState::Normal, {}));
}

DevServer::~DevServer()
{
    stop();
}

bool DevServer::start(int port)
{
    if (m_impl->server) return false;
    auto server = std::make_unique<httplib::Server>();
    server->new_task_queue = [] { return new httplib::ThreadPool(Workers); };
    Impl* impl = m_impl.get();
    server->Get(".*", [impl](const httplib::Request& request, httplib::Response& response) {
        impl->handle(request, response);
    });

    int bound = -1;
    if (port == 0)
        bound = server->bind_to_any_port(Host);
    else if (port > 0 && port <= 65535 && server->bind_to_port(Host, port))
        bound = port;
    if (bound <= 0) return false;

    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->stopping = false;
    }
    auto listenEnded = std::make_shared<std::atomic<bool>>(false);
    httplib::Server* raw = server.get();
    m_impl->thread = std::thread([raw, listenEnded] {
        raw->listen_after_bind();
        *listenEnded = true;
    });
    while (!raw->is_running() && !*listenEnded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_impl->server = std::move(server);
    m_impl->port = bound;
    if (*listenEnded) {
        stop();
        return false;
    }
    return true;
}

void DevServer::release()
{
    {
        std::lock_guard lock(m_impl->mutex);
        ++m_impl->releases;
    }
    m_impl->stopSignal.notify_all();
}

void DevServer::stop()
{
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->stopping = true;
    }
    m_impl->stopSignal.notify_all();
    if (!m_impl->server) return;
    m_impl->server->stop();
    if (m_impl->thread.joinable()) m_impl->thread.join();
    m_impl->server.reset();
    m_impl->port = 0;
}

int DevServer::port() const
{
    return m_impl->port;
}

std::string DevServer::serviceRoot() const
{
    return "http://127.0.0.1:" + std::to_string(port()) + "/";
}

std::string DevServer::searchRoot() const
{
    return serviceRoot() + "search/";
}

std::string DevServer::siteUrl() const
{
    return serviceRoot() + "site/";
}

void DevServer::setVersionText(std::string text)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->versionText = std::move(text);
}

void DevServer::addAccount(Account account)
{
    std::lock_guard lock(m_impl->mutex);
    const std::string name = account.name;
    m_impl->accounts[name] = std::move(account);
}

std::optional<Account> DevServer::account(const std::string& name) const
{
    std::lock_guard lock(m_impl->mutex);
    const auto it = m_impl->accounts.find(name);
    if (it == m_impl->accounts.end()) return std::nullopt;
    return it->second;
}

void DevServer::setState(const std::string& name, AccountState state)
{
    std::lock_guard lock(m_impl->mutex);
    const auto it = m_impl->accounts.find(name);
    if (it != m_impl->accounts.end()) it->second.state = state;
}

void DevServer::scriptNext(Endpoint endpoint, Scripted answer)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->scripts[endpoint].push_back(std::move(answer));
}

void DevServer::setMarkerContentType(std::string type)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->markerType = std::move(type);
}

void DevServer::expireSessions()
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->sessions.clear();
}

std::vector<LoggedRequest> DevServer::requests() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->log;
}

std::size_t DevServer::count(Endpoint endpoint) const
{
    std::lock_guard lock(m_impl->mutex);
    return std::count_if(m_impl->log.begin(), m_impl->log.end(),
                         [endpoint](const LoggedRequest& request) { return request.endpoint == endpoint; });
}

void DevServer::clearLog()
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->log.clear();
}

} // namespace torvane::devserver
