#include "logic/work/PanelTabs.h"

#include "tests/support/FakeBrowser.h"
#include "tests/support/VirtualClock.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <ostream>
#include <string>

// Failure messages show texts as text.

using namespace torvane;
using torvane::logic::work::PanelTabs;
using torvane::testing::FakeBrowser;
using torvane::testing::VirtualClock;

namespace {

const QString Root = QStringLiteral("http://127.0.0.1:8470/");
const QString KeywordPage = Root + QStringLiteral("user_bd/Userkwd.asp?do=");
const QString AccountPage = Root + QStringLiteral("user_bd/MdUser.asp?do=");
const QString AboutPage = Root + QStringLiteral("user_bd/contact.asp?do=");
const QString LoginPage = Root
    + QStringLiteral("user_bd/login.asp?action=Ulogin&SeoUser=demo01&SeoPass=demo01pass&cache=");

const QStringList BodyFitted = {
    QStringLiteral("style overflowX hidden"),
    QStringLiteral("style overflowY auto"),
    QStringLiteral("style margin 0px"),
    QStringLiteral("style padding 0px"),
    QStringLiteral("read"),
};

// The tab strip and tab pages: records what the panel tabs do to them.
class FakePanelView final : public logic::work::PanelView {
public:
    int selectedTab() const override { return selected; }
    void placePage(int page, int leftTwips) override
    {
        calls << QStringLiteral("place %1 %2").arg(page).arg(leftTwips);
    }
    void enablePage(int page) override { calls << QStringLiteral("enable %1").arg(page); }

    int selected = 1;
    QStringList calls;
};

class PanelTabsTest : public ::testing::Test {
protected:
    // The virtual clock starts at 10:00:00: DayStamp "36000".
    void click(int tab)
    {
        view.selected = tab;
        tabs.tabClicked();
    }

    // The clock moves on by whole seconds, so the next DayStamp differs.
    void secondsPass(int seconds) { clock.advance(seconds * 1000); }

    VirtualClock clock;
    service::Catalogue catalogue{Root, Root + QStringLiteral("search/"), clock};
    service::Session session{QStringLiteral("demo01"), QStringLiteral("demo01pass")};
    FakePanelView view;
    FakeBrowser browser;
    PanelTabs tabs{view, browser, catalogue, session};
};

struct TabCase {
    int tab;
    QString panelLastUrl; // empty: tab 1, no panel page
};

void PrintTo(const TabCase& c, std::ostream* os)
{
    *os << "tab " << c.tab;
}

class PanelTabTable : public PanelTabsTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(PanelTabTable, ShowsTheChosenPageAndHidesTheOthers)
{
    const TabCase& c = GetParam();
    click(c.tab);

    QStringList expectedView;
    for (int i = 0; i < 4; ++i) {
        if (i == c.tab - 1)
            expectedView << QStringLiteral("place %1 210").arg(i) << QStringLiteral("enable %1").arg(i);
        else
            expectedView << QStringLiteral("place %1 -20000").arg(i);
    }
    EXPECT_EQ(view.calls, expectedView);

    if (c.panelLastUrl.isEmpty()) {
        EXPECT_EQ(browser.calls(), QStringList{QStringLiteral("move 20000")});
    } else {
        EXPECT_EQ(browser.calls(),
                  (QStringList{QStringLiteral("navigate ") + c.panelLastUrl + QStringLiteral("36000"),
                               QStringLiteral("move 210")}));
    }
    EXPECT_EQ(tabs.panelLastUrl(), c.panelLastUrl);
}

INSTANTIATE_TEST_SUITE_P(Tabs, PanelTabTable,
                         ::testing::Values(TabCase{1, {}}, TabCase{2, KeywordPage}, TabCase{3, AccountPage},
                                           TabCase{4, AboutPage}),
                         [](const ::testing::TestParamInfo<TabCase>& info) {
                             return "Tab" + std::to_string(info.param.tab);
                         });

TEST_F(PanelTabsTest, PanelLastUrlIsWrittenOnlyByThePanelTabs)
{
    click(4);
    click(1);
    EXPECT_EQ(tabs.panelLastUrl(), AboutPage);
    click(3);
    EXPECT_EQ(tabs.panelLastUrl(), AccountPage);
}

TEST_F(PanelTabsTest, SignsInAgainAndReturnsToTheChosenPage)
{
    click(2);
    browser.clearCalls();
    secondsPass(1);
    browser.loadPage(QStringLiteral("..."));
    EXPECT_EQ(browser.calls(), BodyFitted + QStringList{QStringLiteral("navigate ") + LoginPage + "36001"});

    browser.clearCalls();
    secondsPass(1);
    browser.loadPage(QStringLiteral("......"));
    EXPECT_EQ(browser.calls(), BodyFitted + QStringList{QStringLiteral("navigate ") + KeywordPage + "36002"});

    browser.clearCalls();
    browser.loadPage(QStringLiteral("关键词管理\n帐号：demo01"));
    EXPECT_EQ(browser.calls(), BodyFitted);
    EXPECT_FALSE(browser.loading());
    EXPECT_EQ(browser.left(), 210);
}

TEST_F(PanelTabsTest, EveryOtherBodyEndsThePanelPageReady)
{
    const std::optional<QString> bodies[] = {
        QStringLiteral("...."),
        QStringLiteral(".. ."),
        QStringLiteral(".."),
        QStringLiteral("....."),
        QStringLiteral("......."),
        QStringLiteral(" ..."),
        QStringLiteral("...\n"),
        QStringLiteral("...\r\n"),
        QStringLiteral("。。。"),
        QString(),
        std::nullopt, // no body: a download, an image
    };
    for (const auto& body : bodies) {
        SCOPED_TRACE(body ? body->toStdString() : "(no body)");
        click(2);
        browser.clearCalls();
        browser.loadPage(body);
        EXPECT_EQ(browser.calls(), BodyFitted);
        EXPECT_FALSE(browser.loading());
    }
}

TEST_F(PanelTabsTest, TheLastTabClickedDecidesWherePanelSignInReturns)
{
    click(2);
    browser.finishPage(QStringLiteral("...")); // its text is still being read
    click(3);
    EXPECT_FALSE(browser.readPending()); // the keyword page's answer no longer counts
    EXPECT_EQ(tabs.panelLastUrl(), AccountPage);

    browser.loadPage(QStringLiteral("..."));
    EXPECT_EQ(browser.urls().last(), LoginPage + "36000");
    secondsPass(1);
    browser.loadPage(QStringLiteral("......"));
    EXPECT_EQ(browser.urls().last(), AccountPage + "36001");
    browser.loadPage(QStringLiteral("基本信息"));
    EXPECT_FALSE(browser.loading());
}

TEST_F(PanelTabsTest, ATabClickDuringSignInOpensItsOwnPage)
{
    click(2);
    browser.loadPage(QStringLiteral("..."));
    EXPECT_EQ(browser.urls().last(), LoginPage + "36000");
    click(4); // while the panel login page loads
    EXPECT_EQ(browser.urls().last(), AboutPage + "36000");
    browser.loadPage(QStringLiteral("..."));
    browser.loadPage(QStringLiteral("......"));
    EXPECT_EQ(browser.urls().last(), AboutPage + "36000");
    EXPECT_EQ(browser.urls().size(), 5);
}

TEST_F(PanelTabsTest, ARepeatedClickReloadsWithAFreshDayStamp)
{
    click(2);
    browser.loadPage(QStringLiteral("关键词管理"));
    secondsPass(5);
    browser.clearCalls();
    click(2);
    EXPECT_EQ(browser.calls(),
              (QStringList{QStringLiteral("navigate ") + KeywordPage + "36005", QStringLiteral("move 210")}));

    browser.loadPage(QStringLiteral("...")); // the reloaded page is examined too
    EXPECT_EQ(browser.urls().last(), LoginPage + "36005");
}

TEST_F(PanelTabsTest, TabOneHidesTheBrowserWithoutNavigating)
{
    click(3);
    browser.loadPage(QStringLiteral("基本信息"));
    browser.clearCalls();
    click(1);
    EXPECT_EQ(browser.calls(), QStringList{QStringLiteral("move 20000")});
    EXPECT_EQ(browser.urls().size(), 1);
}

// A panel page still loading when tab 1 is clicked goes on loading hidden and
// is examined as usual: an expired session is mended out of sight.
TEST_F(PanelTabsTest, APageLeftLoadingBehindTabOneIsStillMended)
{
    click(2);
    click(1);
    browser.loadPage(QStringLiteral("..."));
    browser.loadPage(QStringLiteral("......"));
    browser.loadPage(QStringLiteral("关键词管理"));
    EXPECT_EQ(browser.urls(), (QStringList{KeywordPage + "36000", LoginPage + "36000", KeywordPage + "36000"}));
    EXPECT_EQ(browser.left(), 20000);
}

TEST_F(PanelTabsTest, AServiceThatKeepsAnsweringMarkersGetsThreeSignInRounds)
{
    click(2);
    int pages = 0;
    while (browser.loading() && pages < 100) {
        ++pages;
        const bool login = browser.urls().last().startsWith(LoginPage);
        browser.loadPage(login ? QStringLiteral("......") : QStringLiteral("..."));
    }
    EXPECT_EQ(pages, 1 + PanelTabs::MaxMarkerPages);
    EXPECT_EQ(browser.urls().filter(LoginPage).size(), 3);
    EXPECT_TRUE(browser.urls().last().startsWith(KeywordPage)); // its "..." is left as shown

    // A new click starts afresh, with the mend available again.
    click(2);
    browser.loadPage(QStringLiteral("..."));
    EXPECT_EQ(browser.urls().filter(LoginPage).size(), 4);
}

TEST_F(PanelTabsTest, APageThatKeepsAnsweringSignedInIsBoundedToo)
{
    click(4);
    int pages = 0;
    while (browser.loading() && pages < 100) {
        ++pages;
        browser.loadPage(QStringLiteral("......"));
    }
    EXPECT_EQ(pages, 1 + PanelTabs::MaxMarkerPages);
    EXPECT_EQ(browser.urls().filter(LoginPage).size(), 0);
}

TEST_F(PanelTabsTest, TheMendCountsOnlyMarkerPagesSinceTheLastClick)
{
    click(2);
    for (int round = 0; round < 2; ++round) { // two rounds used up
        browser.loadPage(QStringLiteral("..."));
        browser.loadPage(QStringLiteral("......"));
    }
    browser.loadPage(QStringLiteral("关键词管理"));
    click(3);
    for (int round = 0; round < 3; ++round) { // three more: the count began again
        browser.loadPage(QStringLiteral("..."));
        browser.loadPage(QStringLiteral("......"));
    }
    browser.loadPage(QStringLiteral("基本信息"));
    EXPECT_EQ(browser.urls().filter(LoginPage).size(), 5);
    EXPECT_FALSE(browser.loading());
}

TEST_F(PanelTabsTest, OpenPanelLoginNeitherMovesNorExamines)
{
    tabs.openPanelLogin();
    EXPECT_EQ(browser.calls(), QStringList{QStringLiteral("navigate ") + LoginPage + "36000"});
    EXPECT_TRUE(view.calls.isEmpty());

    browser.clearCalls();
    browser.loadPage(QStringLiteral("......")); // the hidden sign-in page
    EXPECT_TRUE(browser.calls().isEmpty());
    EXPECT_EQ(browser.left(), 20000);

    click(2); // the first panel page is examined as usual
    browser.loadPage(QStringLiteral("..."));
    EXPECT_EQ(browser.urls().last(), LoginPage + "36000");
}

TEST_F(PanelTabsTest, SignInUsesTheSessionOfTheMoment)
{
    session.SessionAccount = QStringLiteral("demo02");
    session.SessionPassword = QStringLiteral("demo02pass");
    click(2);
    browser.loadPage(QStringLiteral("..."));
    EXPECT_EQ(browser.urls().last(),
              Root + QStringLiteral("user_bd/login.asp?action=Ulogin&SeoUser=demo02&SeoPass=demo02pass&cache=36000"));
}

} // namespace
