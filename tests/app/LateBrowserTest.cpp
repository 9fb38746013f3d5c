// The panel browser before and after its engine comes: what the panel tabs
// asked for meanwhile reaches the engine, in their order, once.
#include "app/LateBrowser.h"
#include "tests/support/FakeBrowser.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>

using namespace torvane;
using torvane::testing::FakeBrowser;
using PageLife = platform::Browser::PageLife;

namespace {

struct Before {
    const char* what;
    std::function<void(app::LateBrowser&)> asked; // before the engine comes
    QStringList engineGets; // at attach()
};

class LateBrowserTest : public ::testing::TestWithParam<Before> {};

TEST_P(LateBrowserTest, WhatWasAskedBeforeTheEngineReachesItOnce)
{
    app::LateBrowser browser;
    int finished = 0;
    browser.setOnPageFinished([&] { ++finished; });
    GetParam().asked(browser);
    EXPECT_EQ(browser.pageLife(), PageLife::Active);

    auto engine = std::make_unique<FakeBrowser>();
    FakeBrowser* fake = engine.get();
    browser.attach(std::move(engine));
    EXPECT_EQ(fake->calls(), GetParam().engineGets);

    // From now on everything goes straight through, and its page is reported.
    fake->clearCalls();
    browser.navigate(QStringLiteral("http://127.0.0.1/next"));
    browser.moveTo(20000);
    fake->finishPage(QStringLiteral("page"));
    EXPECT_EQ(fake->calls(),
              (QStringList{QStringLiteral("navigate http://127.0.0.1/next"), QStringLiteral("move 20000")}));
    EXPECT_EQ(finished, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Asked, LateBrowserTest,
    ::testing::Values(Before{"nothing", [](app::LateBrowser&) {}, {}},
                      Before{"the panel login",
                             [](app::LateBrowser& b) { b.navigate(QStringLiteral("http://127.0.0.1/login")); },
                             {QStringLiteral("navigate http://127.0.0.1/login")}},
                      // A tab chosen after the panel login: only its page counts, and then its place.
                      Before{"a tab after the panel login",
                             [](app::LateBrowser& b) {
                                 b.navigate(QStringLiteral("http://127.0.0.1/login"));
                                 b.navigate(QStringLiteral("http://127.0.0.1/keywords"));
                                 b.moveTo(210);
                             },
                             {QStringLiteral("navigate http://127.0.0.1/keywords"), QStringLiteral("move 210")}},
                      Before{"a panel tab, then the work tab",
                             [](app::LateBrowser& b) {
                                 b.navigate(QStringLiteral("http://127.0.0.1/keywords"));
                                 b.moveTo(210);
                                 b.moveTo(20000);
                             },
                             {QStringLiteral("navigate http://127.0.0.1/keywords"), QStringLiteral("move 20000")}},
                      // Nothing to let go yet: no page, no text, no style.
                      Before{"a let-go and a read",
                             [](app::LateBrowser& b) {
                                 EXPECT_EQ(b.setPageLife(PageLife::Frozen), PageLife::Active);
                                 b.setBodyStyle(QStringLiteral("margin"), QStringLiteral("0px"));
                                 b.readBodyText([](std::optional<QString>) { ADD_FAILURE() << "a text with no page"; });
                             },
                             {}}),
    [](const ::testing::TestParamInfo<Before>& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

} // namespace
