// The panel tabs' pane where no browser engine loads (the Windows build):
// what it says, what its link opens, and that no address a tab asked for
// (the sign-in's carries the password) ever shows or opens.
#include "platform/linkpane/LinkPaneBrowser.h"

#include "tests/support/QStringPrinter.h"
#include "widgets/HyperLinkLabel.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

using torvane::platform::LinkPaneBrowser;
using torvane::platform::ShareableAddress;
using torvane::widgets::HyperLinkLabel;

const QString Site = QStringLiteral("http://127.0.0.1:8470/site/");

// The panel sign-in and the three panel pages, as the tabs ask for them.
const QString SignIn = QStringLiteral(
    "http://127.0.0.1:8470/user_bd/login.asp?action=Ulogin&SeoUser=demo01&SeoPass=demo01pass&cache=20261217");
const QString PanelPages[] = {
    QStringLiteral("http://127.0.0.1:8470/user_bd/Userkwd.asp?do=41017"),
    QStringLiteral("http://127.0.0.1:8470/user_bd/MdUser.asp?do=41017"),
    QStringLiteral("http://127.0.0.1:8470/user_bd/about.asp?do=41017"),
};

// Receives the addresses the pane hands to the user's web browser, in the
// toolkit's place (nothing is started).
class OpenedAddresses : public QObject {
    Q_OBJECT
public:
    OpenedAddresses()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    }
    ~OpenedAddresses() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

// Everything a user can read or a screen reader can tell of the pane.
QStringList ReadableTexts(QWidget* pane)
{
    QStringList texts;
    for (QWidget* widget : pane->findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text();
        texts << widget->toolTip() << widget->accessibleName() << widget->accessibleDescription() << widget->statusTip()
              << widget->whatsThis();
    }
    texts.removeAll(QString());
    return texts;
}

struct ShownPane {
    explicit ShownPane(const QString& siteUrl)
        : browser(siteUrl, [](QObject*, std::function<void()> action) { action(); })
    {
        browser.setOnPageFinished([this] { ++finished; });
        browser.widget()->resize(800, 480);
        browser.widget()->show();
    }
    // Navigates and waits for the page-finished report the panel's logic waits for.
    bool navigate(const QString& url)
    {
        const int before = finished;
        browser.navigate(url);
        return QTest::qWaitFor([&] { return finished == before + 1; }, 5000);
    }
    HyperLinkLabel* link() const { return browser.widget()->findChild<HyperLinkLabel*>(); }

    LinkPaneBrowser browser;
    int finished = 0;
};

TEST(LinkPane, AnAddressThatCarriesAPasswordIsHandedOnWithoutItsQuery)
{
    const struct {
        const char* url;
        const char* handedOn;
    } cases[] = {
        // The panel sign-in: the password never leaves the program.
        {"http://127.0.0.1:8470/user_bd/login.asp?action=Ulogin&SeoUser=demo01&SeoPass=demo01pass&cache=20261217",
         "http://127.0.0.1:8470/user_bd/login.asp"},
        {"http://svc.example/user_bd/login.asp?SeoUser=%E5%BC%A0&SeoPass=%E5%AF%86",
         "http://svc.example/user_bd/login.asp"},
        {"http://me:secret@svc.example/page.asp?x=1", "http://svc.example/page.asp"},
        {"http://svc.example/page.asp?pass=1#top", "http://svc.example/page.asp"},
        // A user name alone is left out too.
        {"http://me@svc.example/page.asp?x=1", "http://svc.example/page.asp?x=1"},
        // The panel pages themselves carry no secret: as they are.
        {"http://127.0.0.1:8470/user_bd/keyword.asp?cache=20261217",
         "http://127.0.0.1:8470/user_bd/keyword.asp?cache=20261217"},
        {"http://svc.example/user_bd/MdUser.asp?do=edit", "http://svc.example/user_bd/MdUser.asp?do=edit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(ShareableAddress(QString::fromUtf8(c.url)).toString(), QString::fromUtf8(c.handedOn));
    }
}

TEST(LinkPane, SaysThePanelPagesNeedTheBuiltInBrowserAndOffersTheOfficialSite)
{
    ShownPane pane(Site);
    const QStringList texts = ReadableTexts(pane.browser.widget());
    const QString all = texts.join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("需要内置浏览器才能显示，本版本没有内置浏览器"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("打开Torvane官方网站"))) << all.toStdString();
    EXPECT_TRUE(texts.contains(Site)) << "the site's address, to be copied: " << all.toStdString();
    // Nothing promises the panel's pages, nor a signed-in page, elsewhere.
    for (const QString& promise : {QStringLiteral("登录"), QStringLiteral("在您的浏览器中打开此页面")})
        EXPECT_FALSE(all.contains(promise)) << promise.toStdString();

    ASSERT_NE(pane.link(), nullptr);
    EXPECT_EQ(pane.browser.linkTarget(), QUrl(Site));
    OpenedAddresses opened;
    QTest::mouseClick(pane.link(), Qt::LeftButton);
    EXPECT_EQ(opened.opened, QList<QUrl>{QUrl(Site)});
}

// Whatever the tabs ask for, the pane shows and opens the same: no address
// of theirs, least of all the sign-in's with the password.
TEST(LinkPane, NoAddressATabAskedForIsShownOrOpened)
{
    ShownPane pane(Site);
    const QStringList before = ReadableTexts(pane.browser.widget());
    OpenedAddresses opened;
    QStringList asked{SignIn};
    for (const QString& page : PanelPages)
        asked << page << SignIn;
    for (const QString& url : asked) {
        SCOPED_TRACE(url.toStdString());
        ASSERT_TRUE(pane.navigate(url)) << "no page-finished report";
        const QStringList texts = ReadableTexts(pane.browser.widget());
        EXPECT_EQ(texts, before);
        for (const QString& piece : {QStringLiteral("demo01pass"), QStringLiteral("SeoPass"), QStringLiteral("user_bd"),
                                     QStringLiteral("login.asp")})
            EXPECT_FALSE(texts.join(u'\n').contains(piece)) << piece.toStdString();
        EXPECT_EQ(pane.browser.linkTarget(), QUrl(Site));
        pane.link()->activate();
    }
    EXPECT_EQ(opened.opened, QList<QUrl>(asked.size(), QUrl(Site)));
}

// Its labels never read their text as markup, and the site's address
// loses a user name or password it might carry.
TEST(LinkPane, ShowsPlainTextOnlyAndNoCredentialOfTheSiteAddress)
{
    ShownPane pane(QStringLiteral("http://me:secret@site.test/<b>home</b>?pass=x"));
    ASSERT_TRUE(pane.navigate(SignIn));
    const QList<QLabel*> labels = pane.browser.widget()->findChildren<QLabel*>();
    ASSERT_GE(labels.size(), 4);
    for (QLabel* label : labels) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_FALSE(label->openExternalLinks());
    }
    const QString all = ReadableTexts(pane.browser.widget()).join(u'\n');
    EXPECT_FALSE(all.contains(QStringLiteral("secret"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("pass=x"))) << all.toStdString();
    EXPECT_EQ(pane.browser.linkTarget().host(), QStringLiteral("site.test"));
    EXPECT_TRUE(pane.browser.linkTarget().userInfo().isEmpty());
}

// A site address that is no web address gives no link at all; the pane
// still says why the pages are missing.
TEST(LinkPane, AnUnusableSiteAddressGivesNoLink)
{
    for (const QString site : {"", "file:///etc/passwd", "javascript:alert(1)", "http://", "mailto:a@site.test"}) {
        SCOPED_TRACE(site.toStdString());
        ShownPane pane(site);
        EXPECT_EQ(pane.link(), nullptr);
        EXPECT_TRUE(pane.browser.linkTarget().isEmpty());
        const QString all = ReadableTexts(pane.browser.widget()).join(u'\n');
        EXPECT_TRUE(all.contains(QStringLiteral("本版本没有内置浏览器"))) << all.toStdString();
        if (!site.isEmpty()) {
            EXPECT_FALSE(all.contains(site)) << all.toStdString();
        }
    }
}

// The panel's logic waits for the page and reads its body: the pane reports
// the page finished once per navigation and has no body, so the logic ends
// there instead of signing in again and again.
TEST(LinkPane, ReportsEachNavigationFinishedOnceWithNoBody)
{
    ShownPane pane(Site);
    for (int i = 0; i < 3; ++i)
        pane.browser.navigate(PanelPages[i]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane.finished == 3; }, 5000));
    bool answered = false;
    std::optional<QString> body = QStringLiteral("not asked");
    pane.browser.readBodyText([&](std::optional<QString> text) {
        answered = true;
        body = std::move(text);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 5000));
    EXPECT_EQ(body, std::nullopt);
    EXPECT_EQ(pane.finished, 3);
}

} // namespace

#include "LinkPaneBrowserTest.moc"
