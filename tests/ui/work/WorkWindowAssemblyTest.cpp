// The work window put together with its panel tabs and the letting go of its
// panel page, on a browser whose pages load when the test says so.
#include "ui/work/WorkWindowAssembly.h"

#include "service/Catalogue.h"
#include "service/Session.h"
#include "tests/support/FakeBrowser.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SystemServices.h"
#include "tests/support/VirtualClock.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QTabBar>
#include <QTest>

#include <memory>

namespace {

using namespace torvane;
using platform::Browser;
using torvane::testing::FakeBrowser;
using torvane::testing::waitUntil;

class WorkWindowAssemblyTest : public ::testing::Test {
protected:
    void assemble(int letGoAfterMs = logic::work::PanelLetGo::DefaultLetGoAfterMs)
    {
        auto fake = std::make_unique<FakeBrowser>();
        browser = fake.get();
        work = std::make_unique<ui::work::WorkWindowAssembly>(
            session, catalogue, QStringLiteral("http://127.0.0.1:9/site/"), dialogs,
            torvane::testing::SystemWorkWindowServices(), [this] { ++programEnds; }, std::move(fake), letGoAfterMs);
    }

    void showWork()
    {
        work->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&work->window()));
    }

    void clickTab(int tab)
    {
        auto* strip = work->window().findChild<QTabBar*>(QStringLiteral("tbsOptions"));
        ASSERT_NE(strip, nullptr) << "no tab strip";
        QTest::mouseClick(strip, Qt::LeftButton, {}, strip->tabRect(tab - 1).center());
    }

    QString keywordPage() const { return catalogue.withDayStamp(catalogue.keywordPage()); }

    torvane::testing::VirtualClock clock; // a DayStamp that stays put
    service::Catalogue catalogue{QStringLiteral("http://127.0.0.1:9/svc/"), QStringLiteral("http://127.0.0.1:9/s/"),
                                 clock};
    service::Session session{QStringLiteral("demo01"), QStringLiteral("demo01pass")};
    torvane::testing::FakeDialogs dialogs;
    int programEnds = 0;
    FakeBrowser* browser = nullptr; // the assembly's
    std::unique_ptr<ui::work::WorkWindowAssembly> work;
};

// Nothing goes to the browser before the window shows; then the hidden
// browser goes to the panel login page, and the tabs move it.
TEST_F(WorkWindowAssemblyTest, ShowingSendsTheBrowserToThePanelLoginAndTheTabsMoveIt)
{
    assemble();
    EXPECT_FALSE(work->window().isVisible());
    EXPECT_TRUE(browser->calls().isEmpty()) << browser->calls().join(u", ").toStdString();

    showWork();
    EXPECT_EQ(browser->calls(),
              QStringList{QStringLiteral("navigate ")
                          + catalogue.panelLoginPage(QStringLiteral("demo01"), QStringLiteral("demo01pass"))});

    clickTab(2);
    ASSERT_FALSE(browser->urls().isEmpty());
    EXPECT_EQ(browser->urls().back(), keywordPage());
    EXPECT_EQ(browser->left(), 210);
    clickTab(1);
    EXPECT_EQ(browser->left(), 20000);
    EXPECT_EQ(browser->urls().size(), 2) << "the work page opened a page";
}

// Out of sight for the let-go time, the panel page goes; back in sight with
// its tab still chosen, it is opened afresh.
TEST_F(WorkWindowAssemblyTest, PanelPageGoesOutOfSightAndComesBackWithItsTab)
{
    assemble(100);
    showWork();
    clickTab(2);
    browser->loadPage(QStringLiteral("关键词管理"));
    ASSERT_EQ(browser->pageLife(), Browser::PageLife::Active);

    work->window().hide();
    ASSERT_TRUE(waitUntil([&] { return browser->pageLife() == Browser::PageLife::Discarded; }))
        << browser->calls().join(u", ").toStdString();

    browser->clearCalls();
    work->window().show();
    ASSERT_TRUE(waitUntil([&] { return browser->calls().contains(QStringLiteral("navigate ") + keywordPage()); }))
        << browser->calls().join(u", ").toStdString();
    EXPECT_EQ(browser->pageLife(), Browser::PageLife::Active);
}

} // namespace
