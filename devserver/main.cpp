// torvane-devserver: the local stand-in service, for ./run and for trying the
// client by hand.
#include "devserver/DevServer.h"

#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

namespace {

// The usage text repeats this number, so change both together.
constexpr int DefaultPort = 8470;

constexpr char Usage[] = R"(Usage: torvane-devserver [--port N]

A local stand-in for the Torvane service: the version file, login,
registration and work poll, the user panel pages with their sign-in, and a
search endpoint. It listens on 127.0.0.1 only. Once it accepts connections it
prints one line, "listening on http://127.0.0.1:<port>/", and it serves until
it is interrupted (Ctrl+C or SIGTERM).

Options:
  --port N    the port to listen on, 0 to 65535 (default 8470; 0 picks a free port)
  --help      show this text and exit

Point the client at it with
  TORVANE_SERVICE_ROOT=http://127.0.0.1:<port>/
  TORVANE_SEARCH_ROOT=http://127.0.0.1:<port>/search/
  TORVANE_SITE_URL=http://127.0.0.1:<port>/site/

Demo accounts (account / password):
  demo01 / demo01pass   normal, one keyword
  demo02 / demo02pass   locked, one keyword
  demo03 / demo03pass   normal, no keywords (the work poll answers "no keywords")
Accounts registered and keywords changed while it runs live in memory only.
)";

// Exit status 2 marks a bad command line, apart from 1 for a port that cannot be opened. The
// message goes to stderr, which leaves stdout to the help and the "listening on" line.
int usageError(const std::string& message)
{
    std::cerr << "torvane-devserver: " << message << "\nTry 'torvane-devserver --help' for more information.\n";
    return 2;
}

std::optional<int> parsePort(const std::string& text)
{
    // Digits only, so "-1", "+80" and " 80" are refused. Five digits at most keep std::stoi within
    // int: "99999" converts and is then rejected by the range check, while "00080" gives 80.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int port = std::stoi(text);
    if (port > 65535)
        return std::nullopt;
    return port;
}

} // namespace

int main(int argc, char** argv)
{
    int port = DefaultPort;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << Usage;
            return 0;
        }
        std::string value;
        if (arg == "--port") {
            if (i + 1 >= argc)
                return usageError("--port needs a value");
            // Advancing i consumes the value, so the loop does not read it as an option.
            value = argv[++i];
        } else if (arg.rfind("--port=", 0) == 0) {
            // "--port=" with nothing after it gives an empty value, which parsePort refuses.
            value = arg.substr(std::strlen("--port="));
        } else {
            return usageError("unknown option '" + arg + "'");
        }
        const std::optional<int> parsed = parsePort(value);
        if (!parsed)
            return usageError("bad port '" + value + "' (a number from 0 to 65535)");
        // A later --port overrides an earlier one.
        port = *parsed;
    }

    // The server's threads inherit this mask, so the signals wait for sigwait below.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // A Ctrl+C during startup also stays pending until sigwait takes it, instead of ending the
    // process at once.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    torvane::devserver::DevServer server;
    if (!server.start(port)) {
        std::cerr << "torvane-devserver: cannot listen on 127.0.0.1:" << port << " (port in use?)\n";
        return 1;
    }
    // std::endl flushes, so a script reading through a pipe sees the line immediately.
    std::cout << "listening on " << server.serviceRoot() << std::endl;

    int received = 0;
    // Either signal ends the wait; which one arrived makes no difference to the shutdown.
    sigwait(&signals, &received);
    server.stop();
    return 0;
}
