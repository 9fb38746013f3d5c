#pragma once

#include "devserver/Requests.h"
#include "devserver/ServiceModel.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A local stand-in for the service, on 127.0.0.1 only. It speaks the
// service's protocol (version file, login / registration / work-poll actions,
// panel login page and panel pages with a session cookie) and the web
// search's "s" endpoint, keeps accounts and keywords in memory, and lets tests
// script its next replies and read the requests it received. The service
// itself is a ServiceModel (its accounts, scripting and request log are
// the model's); this serves it over HTTP.
namespace torvane::devserver {

class DevServer : public ServiceModel {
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
    std::string searchRoot() const; // "http://127.0.0.1:<port>/search/"
    std::string siteUrl() const; // "http://127.0.0.1:<port>/site/"

    // Lets every answer held by Scripted::held go (those already waiting;
    // one that arrives later is held until the next release).
    void release();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace torvane::devserver
