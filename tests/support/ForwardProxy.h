#pragma once

// A forward HTTP proxy on 127.0.0.1 for the tests and benchmarks: it takes requests in a
// proxy's form ("GET http://service.test:8080/Ver.txt HTTP/1.1") and passes
// them on to 127.0.0.1, for the host names it was told of only. A test names
// the service by such a host (service.test), which nothing else resolves: a
// request that goes around the proxy fails instead of passing.

#include <httplib.h>

#include <QString>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace torvane::testing {

class ForwardProxy {
public:
    // Requests for host go to 127.0.0.1 (the port in the request stays).
    void serve(const std::string& host) { m_hosts.push_back(host); }

    // From now on a request passes only with these Basic credentials; without
    // them the proxy answers 407 with RefusalBody.
    void requireBasic(const std::string& user, const std::string& password)
    {
        m_credentials = httplib::make_basic_authentication_header(user, password, true).second;
    }
    static constexpr const char* RefusalBody = "proxy: authentication required";

    // Serves a PAC script at its own "/proxy.pac" that sends every address
    // through this proxy ("PROXY 127.0.0.1:<port>; DIRECT"). Call before start().
    void servePac()
    {
        m_server.Get("/proxy.pac", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content("function FindProxyForURL(url, host) { return 'PROXY 127.0.0.1:" + std::to_string(m_port)
                                + "; DIRECT'; }",
                            "application/x-ns-proxy-autoconfig");
        });
    }

    // Listens on a free port of 127.0.0.1; false when it cannot.
    bool start()
    {
        m_server.Get(R"(http://.*)", [this](const httplib::Request& req, httplib::Response& res) { pass(req, res); });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        if (m_port <= 0)
            return false;
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_server.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return m_server.is_running();
    }

    ~ForwardProxy()
    {
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>", with user information if given.
    QString address(const QString& userInfo = {}) const
    {
        return QStringLiteral("http://") + (userInfo.isEmpty() ? QString() : userInfo + u'@')
            + QStringLiteral("127.0.0.1:") + QString::number(m_port);
    }

    // The addresses asked for so far, in order.
    std::vector<std::string> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    void pass(const httplib::Request& req, httplib::Response& res)
    {
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(req.target);
        }
        if (m_credentials && req.get_header_value("Proxy-Authorization") != *m_credentials) {
            res.status = 407;
            res.set_header("Proxy-Authenticate", "Basic realm=\"test\"");
            res.set_content(RefusalBody, "text/plain");
            return;
        }
        static const std::regex Target(R"(http://([^/:]+):(\d+)(/.*)?)");
        std::smatch m;
        if (!std::regex_match(req.target, m, Target) || !serves(m[1].str())) {
            res.status = 502;
            res.set_content("proxy: unknown host", "text/plain");
            return;
        }
        httplib::Client client("127.0.0.1", std::stoi(m[2].str()));
        client.set_connection_timeout(std::chrono::seconds(5));
        client.set_read_timeout(std::chrono::seconds(60));
        httplib::Headers headers;
        for (const auto& [name, value] : req.headers)
            if (name.rfind("Proxy-", 0) != 0 && name != "Connection" && name != "Keep-Alive"
                && name != "Accept-Encoding") // the body is passed on as it came, uncompressed
                headers.emplace(name, value);
        const std::string path = m[3].matched ? m[3].str() : "/";
        const auto answer = client.Get(path, headers);
        if (!answer) {
            res.status = 502;
            res.set_content("proxy: no answer", "text/plain");
            return;
        }
        res.status = answer->status;
        for (const auto& [name, value] : answer->headers)
            if (name != "Content-Length" && name != "Transfer-Encoding" && name != "Connection" && name != "Keep-Alive"
                && name != "Content-Type" && name != "Content-Encoding")
                res.headers.emplace(name, value);
        res.set_content(answer->body, answer->get_header_value("Content-Type").c_str());
    }

    bool serves(const std::string& host) const
    {
        for (const std::string& h : m_hosts)
            if (h == host)
                return true;
        return false;
    }

    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::vector<std::string> m_hosts;
    std::optional<std::string> m_credentials;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
};

} // namespace torvane::testing
