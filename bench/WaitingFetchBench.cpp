// What the window's fetch costs on top of the blocking fetch it wraps: the
// work poll against the stand-in service through CurlFetch directly (the
// baseline) and through WaitingFetch (worker thread plus the window thread's
// own event loop), side by side in one run. Compare the medians.
#include "bench/BenchServer.h"
#include "platform/fetch/CurlFetch.h"
#include "platform/qtcore/WaitingFetch.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace torvane;

const std::string WorkPoll = "user_bd/1000.asp?action=UWork&SeoUser=demo01&SendCounter=0";

using bench::server;

void poll(benchmark::State& state, platform::HttpFetch& fetch)
{
    const QString url = QString::fromStdString(server().serviceRoot() + WorkPoll);
    for (auto _ : state) {
        QString reply = fetch.openUrl(url);
        if (!reply.isEmpty())
            fetch.cancel(); // as the work tick does: a fresh connection every poll
        benchmark::DoNotOptimize(reply);
    }
}

void BM_BaselineCurlFetchWorkPoll(benchmark::State& state)
{
    platform::CurlFetch fetch(std::chrono::seconds(60));
    poll(state, fetch);
}
BENCHMARK(BM_BaselineCurlFetchWorkPoll)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_WaitingFetchWorkPoll(benchmark::State& state)
{
    platform::WaitingFetch fetch(std::make_unique<platform::CurlFetch>(std::chrono::seconds(60)));
    poll(state, fetch);
}
BENCHMARK(BM_WaitingFetchWorkPoll)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // the window thread's event loop
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
