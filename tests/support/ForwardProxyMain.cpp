// torvane-test-proxy HOST...: the tests' forward proxy as a program of its
// own, for the scripts that run the Windows build under Wine. It passes
// requests for the hosts named to 127.0.0.1, serves a PAC script that
// points at itself at /proxy.pac, prints "listening on <port>" and runs
// until it is ended.
#include "tests/support/ForwardProxy.h"

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv)
{
    torvane::testing::ForwardProxy proxy;
    for (int i = 1; i < argc; ++i)
        proxy.serve(argv[i]);
    proxy.servePac();
    if (!proxy.start()) {
        std::fprintf(stderr, "torvane-test-proxy: cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("listening on %d\n", proxy.port());
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}
