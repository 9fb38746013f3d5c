// What only the libcurl fetch does; the contract every fetch keeps is in
// tests/platform/fetch/FetchContractTest.cpp.
#include "platform/fetch/CurlFetch.h"

#include "tests/platform/fetch/LoopbackServer.h"

#include <gtest/gtest.h>

#include <QString>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;
using torvane::platform::CurlFetch;
using torvane::testing::LoopbackServer;

TEST(CurlFetchTest, CancelClosesTheKeptConnectionAndTheNextFetchWorks)
{
    LoopbackServer server;
    // The client's port: a new port means a new connection.
    server.http().Get("/port", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(std::to_string(req.remote_port), "text/plain");
    });
    server.http().Get("/three",
                      [](const httplib::Request&, httplib::Response& res) { res.set_content("3", "text/plain"); });
    ASSERT_NO_FATAL_FAILURE(server.start());

    CurlFetch fetch(60s);
    fetch.cancel(); // nothing open yet

    const QString first = fetch.openUrl(server.url(QStringLiteral("/port")));
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(fetch.openUrl(server.url(QStringLiteral("/port"))), first) << "the connection is kept between fetches";

    fetch.cancel();
    const QString afterCancel = fetch.openUrl(server.url(QStringLiteral("/port")));
    ASSERT_FALSE(afterCancel.isEmpty());
    EXPECT_NE(afterCancel, first) << "cancel() closes the kept connection";

    fetch.cancel();
    fetch.cancel();
    EXPECT_EQ(fetch.openUrl(server.url(QStringLiteral("/three"))), QStringLiteral("3"));
}

// A chunked body whose last chunk never came is no reply. (Qt Network reads
// the connection's close as the end of such a body when the close comes with
// the last bytes, so its fetch can return the part that came.)
TEST(CurlFetchTest, ChunkedBodyBrokenOffBeforeItsEndGivesTheEmptyText)
{
    LoopbackServer server;
    // One chunk of 10 bytes with the given status, then the connection closes.
    server.http().Get("/broken-chunked", [](const httplib::Request& req, httplib::Response& res) {
        res.status = std::stoi(req.get_param_value("status"));
        res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
            return offset == 0 && sink.write("0123456789", 10);
        });
    });
    ASSERT_NO_FATAL_FAILURE(server.start());

    CurlFetch fetch(60s);
    for (const int status : {200, 404, 500}) {
        SCOPED_TRACE(status);
        EXPECT_EQ(fetch.openUrl(server.url(QStringLiteral("/broken-chunked?status=%1").arg(status))), QString());
    }
}

} // namespace
