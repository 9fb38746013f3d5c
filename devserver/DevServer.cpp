#include "devserver/DevServer.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace torvane::devserver {
namespace {

constexpr char Host[] = "127.0.0.1";

// A held request is let go after this long at the latest, so a script that a
// test forgot cannot pin a worker for good.
constexpr auto LongestHold = std::chrono::seconds(120);
// Held requests and browser keep-alive connections each occupy a worker.
constexpr std::size_t Workers = 32;

} // namespace

struct DevServer::Impl {
    explicit Impl(ServiceModel& model) : model(model) {}

    ServiceModel& model;

    // What the holds wait on: every hold ends when the server stops, one until
    // release() also at the next release().
    std::mutex mutex;
    std::condition_variable stopSignal;
    bool stopping = false;
    unsigned releases = 0; // release() calls so far

    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;

    void handle(const httplib::Request& request, httplib::Response& response);
    // Waits as the answer says: its delay, then its hold; until the server stops at the latest.
    void wait(const Answer& answer);
    // Waits for the duration or until the server stops.
    void hold(std::chrono::milliseconds duration);
};

void DevServer::Impl::handle(const httplib::Request& request, httplib::Response& response)
{
    const Answer answer = model.answer(
        DecodeRequest(request.target, request.get_header_value("Cookie"), request.get_header_value("Accept-Language")));
    wait(answer);
    response.set_header("Cache-Control", "no-store");
    response.status = answer.reply.status;
    for (const auto& [name, value] : answer.reply.headers)
        response.set_header(name, value);
    if (!answer.reply.contentType.empty())
        response.set_content(answer.reply.body, answer.reply.contentType);
}

void DevServer::Impl::wait(const Answer& answer)
{
    if (answer.hold == Answer::Hold::NoAnswer) {
        hold(LongestHold);
        return;
    }
    if (answer.delay > std::chrono::milliseconds::zero())
        hold(answer.delay);
    if (answer.hold == Answer::Hold::UntilReleased) {
        std::unique_lock lock(mutex);
        const unsigned before = releases;
        stopSignal.wait_for(lock, LongestHold, [&] { return stopping || releases != before; });
    }
}

void DevServer::Impl::hold(std::chrono::milliseconds duration)
{
    std::unique_lock lock(mutex);
    stopSignal.wait_for(lock, duration, [this] { return stopping; });
}

DevServer::DevServer() : m_impl(std::make_unique<Impl>(*this))
{
}

DevServer::~DevServer()
{
    stop();
}

bool DevServer::start(int port)
{
    if (m_impl->server)
        return false;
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
    if (bound <= 0)
        return false;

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
    while (!raw->is_running() && !*listenEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
    if (!m_impl->server)
        return;
    m_impl->server->stop();
    if (m_impl->thread.joinable())
        m_impl->thread.join();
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

} // namespace torvane::devserver
