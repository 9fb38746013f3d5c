// The browser library loaded as the program loads it (app/BrowserLoader):
// found in its folder and opened at run time, never linked to this test. Its
// reports must follow this process's one fetch wait.
#include "app/BrowserLoader.h"

#include "platform/qtcore/FetchWait.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

using namespace torvane;

namespace {

using torvane::testing::waitUntil;

TEST(BrowserLoader, TheLoadedBrowserHoldsItsReportsWhileTheProgramsFetchWaits)
{
    QString error;
    std::unique_ptr<platform::EmbeddedBrowser> browser = app::LoadBrowser({QStringLiteral(BROWSER_LIBRARY_DIR)}, {}, {},
                                                                          &error);
    ASSERT_NE(browser, nullptr) << error.toStdString();
    QWidget host;
    host.resize(400, 300);
    browser->widget()->setParent(&host);
    host.show();

    int loads = 0;
    int finished = 0;
    browser->setOnAnyLoadEnded([&] { ++loads; });
    browser->setOnPageFinished([&] { ++finished; });
    {
        const platform::FetchWait wait; // as WaitingFetch holds it while the service answers
        browser->navigate(QStringLiteral("data:text/html,<p>held</p>"));
        ASSERT_TRUE(waitUntil([&] { return loads == 1; })) << "the page did not load";
        EXPECT_EQ(finished, 0) << "the page-finished report ran inside the program's fetch wait";
    }
    ASSERT_TRUE(waitUntil([&] { return finished == 1; })) << "the held report never came";
}

// What the user reads when the library is missing: Chinese first, then
// the file and the folders looked in.
TEST(BrowserLoader, AMissingLibraryIsReportedInChineseWithTheFoldersLookedIn)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    QString error;
    EXPECT_EQ(app::LoadBrowser({empty.path()}, {}, {}, &error), nullptr);
    EXPECT_TRUE(error.startsWith(QStringLiteral("找不到浏览器库 libtorvane-browser.so"))) << error.toStdString();
    EXPECT_TRUE(error.contains(empty.path())) << error.toStdString();
}

} // namespace
