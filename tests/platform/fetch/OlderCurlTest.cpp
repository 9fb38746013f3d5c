// The fetch on a libcurl that cannot hold it to http and https: no request
// is made at all.
#include "platform/fetch/CurlFetch.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <chrono>

extern "C" int older_curl_performs();

namespace {

using namespace std::chrono_literals;

TEST(OlderCurl, AFetchThatCannotBeHeldToHttpAndHttpsIsNotMade)
{
    torvane::platform::CurlFetch fetch(5s);
    EXPECT_EQ(fetch.openUrl(QStringLiteral("http://127.0.0.1:9/Ver.txt")), QString());
    EXPECT_EQ(fetch.openUrl(QStringLiteral("file:///etc/passwd")), QString());
    EXPECT_EQ(older_curl_performs(), 0) << "a transfer was made without the http/https rule";
}

} // namespace
