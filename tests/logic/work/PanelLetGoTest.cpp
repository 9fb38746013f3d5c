// Letting the panel page go while the work window is out of sight, on the
// virtual clock, with the panel tabs that bring it back.
#include "logic/work/PanelLetGo.h"

#include "logic/work/PanelTabs.h"

#include "tests/support/FakeBrowser.h"
#include "tests/support/VirtualClock.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <ostream>

// Failure messages show texts as text.

using namespace torvane;
using torvane::logic::work::LetGoAfterMsFromSetting;
using torvane::logic::work::PanelLetGo;
using torvane::logic::work::PanelTabs;
using torvane::testing::FakeBrowser;
using torvane::testing::VirtualClock;
using PageLife = platform::Browser::PageLife;

namespace {

const QString Root = QStringLiteral("http://127.0.0.1:8470/");
const QString KeywordPage = Root + QStringLiteral("user_bd/Userkwd.asp?do=");
const QString LoginPage = Root
    + QStringLiteral("user_bd/login.asp?action=Ulogin&SeoUser=demo01&SeoPass=demo01pass&cache=");
constexpr int LetGoMs = PanelLetGo::DefaultLetGoAfterMs;

const QStringList LetGo = {QStringLiteral("life frozen"), QStringLiteral("life discarded")};

class TabView final : public logic::work::PanelView {
public:
    int selectedTab() const override { return selected; }
    void placePage(int, int) override {}
    void enablePage(int) override {}

    int selected = 1;
};

class PanelLetGoTest : public ::testing::Test {
protected:
    // The keyword page is shown, signed in, as after a click on tab 2.
    void showKeywordPage()
    {
        view.selected = 2;
        tabs.tabClicked();
        browser.loadPage(QStringLiteral("关键词管理\n帐号：demo01"));
        browser.clearCalls();
    }

    void outOfSightFor(std::int64_t ms)
    {
        letGo.windowInSight(false);
        clock.advance(ms);
    }

    VirtualClock clock;
    service::Catalogue catalogue{Root, Root + QStringLiteral("search/"), clock};
    service::Session session{QStringLiteral("demo01"), QStringLiteral("demo01pass")};
    TabView view;
    FakeBrowser browser;
    PanelTabs tabs{view, browser, catalogue, session};
    std::unique_ptr<torvane::testing::FakeTimer> timer = clock.makeTimer();
    int reopened = 0;
    PanelLetGo letGo{browser, view, *timer, [this] {
                         ++reopened;
                         tabs.tabClicked();
                     }};
};

TEST_F(PanelLetGoTest, AfterFiveMinutesOutOfSightThePageIsFrozenThenDiscarded)
{
    showKeywordPage();
    outOfSightFor(LetGoMs - 1);
    EXPECT_TRUE(browser.calls().isEmpty()) << browser.calls().join(u'\n').toStdString();

    clock.advance(1);
    EXPECT_EQ(browser.calls(), QStringList{QStringLiteral("life frozen")});
    clock.advance(letGo.discardAfterMs() - 1);
    EXPECT_EQ(browser.calls(), QStringList{QStringLiteral("life frozen")});
    clock.advance(1);
    EXPECT_EQ(browser.calls(), LetGo);
    EXPECT_EQ(browser.pageLife(), PageLife::Discarded);

    // Staying out of sight all day changes nothing more.
    browser.clearCalls();
    clock.advance(8 * 3600 * 1000);
    EXPECT_TRUE(browser.calls().isEmpty()) << browser.calls().join(u'\n').toStdString();
}

TEST_F(PanelLetGoTest, NothingHappensWhileTheWindowIsInSight)
{
    showKeywordPage();
    clock.advance(8 * 3600 * 1000);
    EXPECT_TRUE(browser.calls().isEmpty()) << browser.calls().join(u'\n').toStdString();

    // Out of sight briefly, again and again: each spell starts the time afresh.
    for (int i = 0; i < 10; ++i) {
        outOfSightFor(LetGoMs - 1000);
        letGo.windowInSight(true);
        clock.advance(60 * 1000);
    }
    EXPECT_TRUE(browser.calls().isEmpty()) << browser.calls().join(u'\n').toStdString();
    EXPECT_EQ(browser.pageLife(), PageLife::Active);
}

TEST_F(PanelLetGoTest, HiddenAfterMinimisedIsOneSpellOutOfSight)
{
    showKeywordPage();
    outOfSightFor(LetGoMs - 1000);
    letGo.windowInSight(false); // minimised, then hidden in the notification area
    clock.advance(1000 + letGo.discardAfterMs());
    EXPECT_EQ(browser.calls(), LetGo);
}

TEST_F(PanelLetGoTest, BackInSightOnAPanelTabThePageIsOpenedAfreshAndSignedIn)
{
    showKeywordPage();
    outOfSightFor(LetGoMs + letGo.discardAfterMs());
    browser.clearCalls();
    clock.advance(1000); // DayStamp 36331: five minutes and 30 s out of sight, then one more second

    letGo.windowInSight(true);
    EXPECT_EQ(reopened, 1);
    EXPECT_EQ(
        browser.calls(),
        (QStringList{QStringLiteral("navigate ") + KeywordPage + QStringLiteral("36331"), QStringLiteral("move 210")}));
    EXPECT_EQ(browser.pageLife(), PageLife::Active);

    // The panel session ran out meanwhile: the page signs in again by itself.
    browser.loadPage(QStringLiteral("..."));
    EXPECT_EQ(browser.urls().back(), LoginPage + QStringLiteral("36331"));
    browser.loadPage(QStringLiteral("......"));
    EXPECT_EQ(browser.urls().back(), KeywordPage + QStringLiteral("36331"));
    browser.loadPage(QStringLiteral("关键词管理\n帐号：demo01"));
    EXPECT_FALSE(browser.loading());
}

TEST_F(PanelLetGoTest, BackInSightOnTheWorkPageThePageStaysLetGoUntilAPanelTabIsChosen)
{
    showKeywordPage();
    view.selected = 1;
    tabs.tabClicked();
    outOfSightFor(LetGoMs + letGo.discardAfterMs());
    browser.clearCalls();

    letGo.windowInSight(true);
    EXPECT_EQ(reopened, 0);
    EXPECT_TRUE(browser.calls().isEmpty()) << browser.calls().join(u'\n').toStdString();
    EXPECT_EQ(browser.pageLife(), PageLife::Discarded);

    // The tab click opens its page as always, which brings the page back.
    view.selected = 3;
    tabs.tabClicked();
    EXPECT_EQ(browser.pageLife(), PageLife::Active);
    EXPECT_EQ(browser.left(), 210);

    // And the next spell out of sight lets it go again.
    browser.loadPage(QStringLiteral("基本信息"));
    browser.clearCalls();
    outOfSightFor(LetGoMs + letGo.discardAfterMs());
    EXPECT_EQ(browser.calls(), LetGo);
}

TEST_F(PanelLetGoTest, AFreezeTheEngineRefusesIsTriedAgainAtTheNextSpellOutOfSight)
{
    showKeywordPage();
    browser.refuse(PageLife::Frozen); // still loading, say
    outOfSightFor(LetGoMs + letGo.discardAfterMs());
    EXPECT_EQ(browser.calls(), QStringList{QStringLiteral("life frozen")});
    EXPECT_EQ(browser.pageLife(), PageLife::Active);
    browser.clearCalls();
    clock.advance(3600 * 1000);
    EXPECT_TRUE(browser.calls().isEmpty()) << browser.calls().join(u'\n').toStdString();

    // In sight again the page is as it was: nothing to bring back.
    browser.refuse(PageLife::Frozen, false);
    letGo.windowInSight(true);
    EXPECT_EQ(reopened, 0);
    EXPECT_TRUE(browser.calls().isEmpty()) << browser.calls().join(u'\n').toStdString();

    outOfSightFor(LetGoMs + letGo.discardAfterMs());
    EXPECT_EQ(browser.calls(), LetGo);
}

TEST_F(PanelLetGoTest, APageTheEngineKeepsFrozenComesBackAsItWasWithoutANavigation)
{
    showKeywordPage();
    browser.refuse(PageLife::Discarded); // a form on the page has been typed into
    outOfSightFor(LetGoMs + letGo.discardAfterMs());
    EXPECT_EQ(browser.calls(), LetGo);
    EXPECT_EQ(browser.pageLife(), PageLife::Frozen);
    browser.clearCalls();

    letGo.windowInSight(true);
    EXPECT_EQ(browser.calls(), QStringList{QStringLiteral("life active")});
    EXPECT_EQ(reopened, 0);
    EXPECT_EQ(browser.pageLife(), PageLife::Active);
}

TEST_F(PanelLetGoTest, AFrozenPageOutOfSightAgainIsOfferedForDiscardingAgain)
{
    showKeywordPage();
    view.selected = 1;
    tabs.tabClicked();
    browser.refuse(PageLife::Discarded);
    outOfSightFor(LetGoMs + letGo.discardAfterMs());
    browser.clearCalls();

    // On the work page the frozen page stays frozen, out of sight.
    letGo.windowInSight(true);
    EXPECT_TRUE(browser.calls().isEmpty()) << browser.calls().join(u'\n').toStdString();
    EXPECT_EQ(browser.pageLife(), PageLife::Frozen);

    browser.refuse(PageLife::Discarded, false);
    outOfSightFor(LetGoMs + letGo.discardAfterMs());
    EXPECT_EQ(browser.calls(), QStringList{QStringLiteral("life discarded")});
    EXPECT_EQ(browser.pageLife(), PageLife::Discarded);
}

struct SettingCase {
    QString text;
    int ms;
};

void PrintTo(const SettingCase& c, std::ostream* os)
{
    *os << '"' << c.text.toStdString() << '"';
}

class LetGoSettingTable : public ::testing::TestWithParam<SettingCase> {};

TEST_P(LetGoSettingTable, GivesTheLetGoTime)
{
    EXPECT_EQ(LetGoAfterMsFromSetting(GetParam().text), GetParam().ms);
}

INSTANTIATE_TEST_SUITE_P(Texts, LetGoSettingTable,
                         ::testing::Values(SettingCase{{}, LetGoMs}, SettingCase{QStringLiteral("1500"), 1500},
                                           SettingCase{QStringLiteral("0"), LetGoMs},
                                           SettingCase{QStringLiteral("-20"), LetGoMs},
                                           SettingCase{QStringLiteral("3s"), LetGoMs},
                                           SettingCase{QStringLiteral("99999999999"), LetGoMs}));

} // namespace
