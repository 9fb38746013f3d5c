// Loopback figures for the pieces on the work cycle's path: the blocking
// fetch against the stand-in service, with a plain cpp-httplib client as the
// baseline (the ratio between the two is the fetch's own overhead), and the
// pure request and reply code that runs around every fetch; and the poll
// through a proxy on loopback against the direct one.
#include "bench/BenchServer.h"
#include "platform/fetch/CurlFetch.h"
#include "platform/proxy/LibproxyChooser.h"
#include "service/Catalogue.h"
#include "service/Replies.h"
#include "tests/support/ForwardProxy.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QDateTime>

#include <cstdlib>

namespace {

using namespace torvane;

class FixedClock final : public platform::Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 16), QTime(10, 0)); }
};

using bench::server;

void BM_CurlFetchWorkPoll(benchmark::State& state)
{
    FixedClock clock;
    const service::Catalogue catalogue(QString::fromStdString(server().serviceRoot()),
                                       QString::fromStdString(server().searchRoot()), clock);
    platform::CurlFetch fetch(std::chrono::seconds(60));
    const QString url = catalogue.workPoll(QStringLiteral("demo01"));
    for (auto _ : state) {
        QString reply = fetch.openUrl(url);
        if (!reply.isEmpty())
            fetch.cancel(); // as the work tick does: a fresh connection every poll
        benchmark::DoNotOptimize(reply);
    }
}
BENCHMARK(BM_CurlFetchWorkPoll)->Unit(benchmark::kMicrosecond);

// The same poll through a proxy on loopback, chosen as the program chooses
// it (libproxy, from http_proxy): what an office proxy costs beside the
// direct poll above, without the proxy's own network.
void BM_CurlFetchWorkPollThroughProxy(benchmark::State& state)
{
    static torvane::testing::ForwardProxy proxy;
    static const bool started = [] {
        proxy.serve("service.test");
        return proxy.start();
    }();
    if (!started) {
        state.SkipWithError("the proxy could not start");
        return;
    }
    qputenv("http_proxy", proxy.address().toUtf8());
    qunsetenv("no_proxy");
    qunsetenv("NO_PROXY");
    FixedClock clock;
    const QString root = QStringLiteral("http://service.test:%1/").arg(server().port());
    const service::Catalogue catalogue(root, root + QStringLiteral("search/"), clock);
    platform::CurlFetch fetch(std::chrono::seconds(60), std::make_shared<platform::LibproxyChooser>());
    const QString url = catalogue.workPoll(QStringLiteral("demo01"));
    for (auto _ : state) {
        QString reply = fetch.openUrl(url);
        if (!reply.isEmpty())
            fetch.cancel();
        benchmark::DoNotOptimize(reply);
    }
    qunsetenv("http_proxy");
}
BENCHMARK(BM_CurlFetchWorkPollThroughProxy)->Unit(benchmark::kMicrosecond);

void BM_BaselineHttplibWorkPoll(benchmark::State& state)
{
    const std::string target = "/user_bd/1000.asp?action=UWork&SeoUser=demo01&SendCounter=0";
    for (auto _ : state) {
        httplib::Client client("127.0.0.1", server().port()); // a fresh connection every poll
        auto result = client.Get(target.c_str());
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_BaselineHttplibWorkPoll)->Unit(benchmark::kMicrosecond);

void BM_BuildAndClassifyWorkPoll(benchmark::State& state)
{
    FixedClock clock;
    const service::Catalogue catalogue(QStringLiteral("http://127.0.0.1:8470/"),
                                       QStringLiteral("http://127.0.0.1:8470/search/"), clock);
    const QString reply = QStringLiteral("0|") + QString(298, u'x');
    for (auto _ : state) {
        benchmark::DoNotOptimize(catalogue.workPoll(QStringLiteral("帐号 demo01")));
        benchmark::DoNotOptimize(service::ClassifyWorkPollReply(reply));
    }
}
BENCHMARK(BM_BuildAndClassifyWorkPoll);

} // namespace

BENCHMARK_MAIN();
