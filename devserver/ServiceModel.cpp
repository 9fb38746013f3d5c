/*
 * Answers decoded requests from state held in memory: a scripted answer queued for the endpoint
 * goes first, otherwise a text code or a page built from the account data. Public methods lock
 * m_mutex around the shared accounts, sessions, scripts and log. The private helpers run inside
 * answer() with that lock already held, so they must not call a public method that locks, because
 * std::mutex is not recursive. A panel login stores a session id, which later panel requests
 * resolve to an account name and from there to the account.
 */
#include "devserver/ServiceModel.h"

#include "devserver/Pages.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace torvane::devserver {
namespace {

// The client reads these as text codes; everything else is shown by a browser.
const char* contentType(Endpoint endpoint)
{
    switch (endpoint) {
    case Endpoint::Version:
    case Endpoint::Login:
    case Endpoint::Registration:
    case Endpoint::WorkPoll:
        return PlainText;
    default:
        return Html;
    }
}

Reply content(std::string body, std::string type, int status = 200)
{
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = std::move(type);
    return reply;
}

// A NoAnswer script returns early, so its delay, body and untilReleased have no effect. For the
// other kinds, delay and hold are only recorded in the answer; nothing waits here while the model
// is locked.
Answer scriptedAnswer(const Scripted& script, Endpoint endpoint)
{
    Answer answer;
    if (script.kind == Scripted::Kind::NoAnswer) {
        // Whoever asked has given up by the time this goes out.
        answer.hold = Answer::Hold::NoAnswer;
        answer.reply.status = 503;
        return answer;
    }
    answer.delay = script.delay;
    if (script.untilReleased)
        answer.hold = Answer::Hold::UntilReleased;
    // Without a scripted type, the endpoint decides: a scripted Login body goes out as text/plain,
    // a scripted Search body as HTML.
    const std::string type = script.contentType.empty() ? contentType(endpoint) : script.contentType;
    answer.reply = content(script.kind == Scripted::Kind::Bytes ? std::string(script.byteCount, 'x') : script.body,
                           type, script.status);
    return answer;
}

// 128 bits from the system's random source.
std::string newSessionId()
{
    std::random_device source;
    std::string id;
    for (int i = 0; i < 4; ++i) {
        char part[9];
        // Zero padding keeps the length fixed: a draw of 0x1f becomes "0000001f", so four draws
        // always give 32 characters. The ninth byte of part holds the terminating NUL.
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(source()));
        id += part;
    }
    return id;
}

// Blanks inside the text stay: " a b " has its first other character at 1 and its last at 3, so 3
// characters, "a b", remain. Text of blanks alone becomes empty, which panelPage does not add as a
// keyword.
std::string trimBlanks(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

Account demoAccount(std::string name, std::string qq, AccountState state, std::vector<std::string> keywords)
{
    Account account;
    account.password = name + "pass";
    account.domain = name + ".com";
    account.email = name + "@example.com";
    // The name is moved only after the password, domain and e-mail have been built from it.
    account.name = std::move(name);
    account.qq = std::move(qq);
    account.state = state;
    account.keywords = std::move(keywords);
    return account;
}

} // namespace

ServiceModel::ServiceModel()
{
    // addAccount takes the mutex itself, so the constructor must not hold it. The three accounts
    // cover different work poll answers: demo01 gives "0|1", demo02 "1|1" and demo03 "2".
    addAccount(demoAccount("demo01", "10001", AccountState::Normal, {"torvane"}));
    addAccount(demoAccount("demo02", "10002", AccountState::Locked, {"locked keyword"}));
    addAccount(demoAccount("demo03", "10003", AccountState::Normal, {}));
}

Answer ServiceModel::answer(const Request& request)
{
    // Held until the return, so logging, taking a script and changing accounts or sessions form
    // one step for other threads.
    std::lock_guard lock(m_mutex);
    // Logged before the scripts are looked at, so requests that get a scripted answer, or none,
    // are counted too.
    m_log.push_back(request);
    auto& queue = m_scripts[request.endpoint];
    if (!queue.empty()) {
        // The script is moved out before pop_front destroys its element. Returning here skips the
        // usual handling, so a scripted PanelLogin starts no session and a scripted Registration
        // adds no account.
        const Scripted script = std::move(queue.front());
        queue.pop_front();
        return scriptedAnswer(script, request.endpoint);
    }

    Answer answer;
    switch (request.endpoint) {
    case Endpoint::Version:
    case Endpoint::Login:
    case Endpoint::Registration:
    case Endpoint::WorkPoll:
        answer.reply = serviceReply(request);
        return answer;
    case Endpoint::PanelLogin:
        answer.reply = panelLogin(request);
        return answer;
    case Endpoint::KeywordPage:
    case Endpoint::AccountPage:
    case Endpoint::AboutPage:
        answer.reply = panelPage(request);
        return answer;
    case Endpoint::Search:
        answer.reply = content(pages::SearchPage(request.value("wd")), Html);
        return answer;
    case Endpoint::Other:
        break;
    }
    // Only Endpoint::Other gets this far, so the path has to tell its cases apart.
    if (request.path == "/user_bd/1000.asp")
        answer.reply = content("0", PlainText); // an action the service does not know
    else if (request.path == "/site/")
        answer.reply = content(pages::SitePage(), Html);
    else
        answer.reply = content(pages::NotFoundPage(), Html, 404);
    return answer;
}

Reply ServiceModel::serviceReply(const Request& request)
{
    switch (request.endpoint) {
    case Endpoint::Version:
        return content(m_versionText, PlainText);
    case Endpoint::Login: {
        const std::string name = request.value("SeoUser");
        const std::string password = request.value("SeoPass");
        // A missing value gives "0", an unknown name or wrong password "2", a match "3". The
        // account's state is not consulted, so the locked demo02 also gets "3".
        if (name.empty() || password.empty())
            return content("0", PlainText);
        const auto it = m_accounts.find(name);
        return content(it != m_accounts.end() && it->second.password == password ? "3" : "2", PlainText);
    }
    case Endpoint::Registration: {
        Account account;
        account.name = request.value("n");
        account.password = request.value("p");
        account.domain = request.value("d");
        account.email = request.value("m");
        account.qq = request.value("qq");
        for (const std::string* value :
             {&account.name, &account.password, &account.domain, &account.email, &account.qq})
            if (value->empty())
                return content("0", PlainText);
        // Every copy of the client sends the same registration domain, so
        // only the account name has to be new here.
        if (m_accounts.count(account.name))
            return content("2", PlainText);
        // The new account is Normal and has no keywords, so its work poll answers "2" until one is
        // added on the panel.
        m_accounts.emplace(account.name, account);
        return content("3", PlainText);
    }
    case Endpoint::WorkPoll: {
        const std::string name = request.value("SeoUser");
        if (name.empty())
            return content("0", PlainText);
        const auto it = m_accounts.find(name);
        if (it == m_accounts.end())
            return content("4", PlainText);
        const Account& account = it->second;
        if (account.keywords.empty())
            return content("2", PlainText);
        // The lock flag, then the keyword count: a normal account with three keywords gives "0|3".
        // The count is at least 1, because an account without keywords, locked or not, has already
        // answered "2".
        return content(std::string(account.state == AccountState::Locked ? "1" : "0") + "|"
                           + std::to_string(account.keywords.size()),
                       PlainText);
    }
    default:
        return content("0", PlainText);
    }
}

Reply ServiceModel::panelLogin(const Request& request)
{
    const std::string name = request.value("SeoUser");
    const std::string password = request.value("SeoPass");
    const auto it = m_accounts.find(name);
    if (name.empty() || it == m_accounts.end() || it->second.password != password)
        return content(pages::PanelLoginFailedPage(), Html);
    // The session the browser came with ends when a new one starts; erasing an empty or unknown id
    // does nothing. A failed login has returned above and leaves the old session alive.
    m_sessions.erase(request.session);
    const std::string id = newSessionId();
    m_sessions[id] = name;
    Reply reply = content("......", m_markerType);
    reply.headers.emplace_back("Set-Cookie",
                               std::string(SessionCookie) + "=" + id + "; Path=/; HttpOnly; SameSite=Lax");
    return reply;
}

// Follows session id to account name to account, and gives nothing if either step fails. The
// result is a copy, so changing it does not change the stored account.
std::optional<Account> ServiceModel::sessionAccount(const std::string& session) const
{
    if (session.empty())
        return std::nullopt;
    const auto found = m_sessions.find(session);
    if (found == m_sessions.end())
        return std::nullopt;
    const auto it = m_accounts.find(found->second);
    if (it == m_accounts.end())
        return std::nullopt;
    return it->second;
}

Reply ServiceModel::panelPage(const Request& request)
{
    const std::optional<Account> account = sessionAccount(request.session);
    if (!account)
        return content("...", m_markerType);
    if (request.endpoint == Endpoint::KeywordPage) {
        const std::string act = request.value("act");
        if (act == "add" || act == "del") {
            // Edits must reach the stored account, not the copy in account. The entry exists,
            // since sessionAccount has just found it under the lock.
            std::vector<std::string>& keywords = m_accounts[account->name].keywords;
            const std::string keyword = trimBlanks(request.value("kw"));
            // Compares the whole trimmed text, so " torvane " counts as a duplicate of "torvane".
            const auto found = std::find(keywords.begin(), keywords.end(), keyword);
            if (act == "add" && !keyword.empty() && found == keywords.end())
                keywords.push_back(keyword);
            // found is still valid here: push_back could invalidate it, but that runs only for
            // "add".
            if (act == "del" && found != keywords.end())
                keywords.erase(found);
            // Back to the plain list, so reloading the page does not repeat the change.
            Reply reply;
            // Sent even when nothing changed, as for a duplicate or an unknown keyword.
            reply.status = 303;
            reply.headers.emplace_back("Location", "/user_bd/Userkwd.asp");
            return reply;
        }
    }
    switch (request.endpoint) {
    case Endpoint::KeywordPage:
        return content(pages::KeywordPage(*account), Html);
    case Endpoint::AccountPage:
        return content(pages::AccountPage(*account), Html);
    default:
        return content(pages::AboutPage(), Html);
    }
}

void ServiceModel::setVersionText(std::string text)
{
    std::lock_guard lock(m_mutex);
    m_versionText = std::move(text);
}

void ServiceModel::addAccount(Account account)
{
    std::lock_guard lock(m_mutex);
    const std::string name = account.name;
    // Replaces an account of the same name whole, state and keywords included. Sessions store only
    // the name, so they carry on with the new account.
    m_accounts[name] = std::move(account);
}

std::optional<Account> ServiceModel::account(const std::string& name) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_accounts.find(name);
    if (it == m_accounts.end())
        return std::nullopt;
    return it->second;
}

void ServiceModel::setState(const std::string& name, AccountState state)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_accounts.find(name);
    // An unknown name is ignored; no account is created for it.
    if (it != m_accounts.end())
        it->second.state = state;
}

void ServiceModel::scriptNext(Endpoint endpoint, Scripted answer)
{
    std::lock_guard lock(m_mutex);
    m_scripts[endpoint].push_back(std::move(answer));
}

void ServiceModel::expireSessions()
{
    std::lock_guard lock(m_mutex);
    m_sessions.clear();
}

void ServiceModel::setMarkerContentType(std::string type)
{
    std::lock_guard lock(m_mutex);
    m_markerType = std::move(type);
}

std::vector<LoggedRequest> ServiceModel::requests() const
{
    std::lock_guard lock(m_mutex);
    // Returns a copy made under the lock, so later requests do not alter what the caller holds.
    return m_log;
}

std::size_t ServiceModel::count(Endpoint endpoint) const
{
    std::lock_guard lock(m_mutex);
    return std::count_if(m_log.begin(), m_log.end(),
                         [endpoint](const LoggedRequest& request) { return request.endpoint == endpoint; });
}

void ServiceModel::clearLog()
{
    std::lock_guard lock(m_mutex);
    // Only the log is emptied; queued scripts, accounts and sessions stay.
    m_log.clear();
}

} // namespace torvane::devserver
