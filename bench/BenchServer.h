#pragma once

// The stand-in service the loopback benchmarks ask, started once per program.
#include "devserver/DevServer.h"

#include <cstdio>
#include <cstdlib>

namespace torvane::bench {

inline devserver::DevServer& server()
{
    static devserver::DevServer instance;
    static const bool started = instance.start(0);
    if (!started) {
        std::fprintf(stderr, "the stand-in service could not start\n");
        std::exit(1);
    }
    return instance;
}

} // namespace torvane::bench
