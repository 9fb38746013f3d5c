#pragma once

#include "platform/EmbeddedBrowser.h"

#include <QPointer>
#include <QString>
#include <QUrl>

namespace torvane::widgets {
class HyperLinkLabel;
}

namespace torvane::platform {

// The panel pages where no browser engine can be embedded (the Windows
// build): in the browser's place, a pane that says the panel pages need the
// built-in browser, which this build does not have, and offers the service's
// own site in the user's web browser instead. The address a tab asks for is
// never shown nor opened: the panel sign-in carries the account's password,
// and a panel page opened outside the program would only answer that nobody
// is signed in there. Every text of the pane is plain text.
class LinkPaneBrowser final : public EmbeddedBrowser {
public:
    // siteUrl: the official site (TORVANE_SITE_URL), which the link opens.
    // Its reports go through runWhenFree, as the engine's would.
    LinkPaneBrowser(const QString& siteUrl, RunWhenFree runWhenFree);
    ~LinkPaneBrowser() override;

    QWidget* widget() const override;
    void setOnAnyLoadEnded(std::function<void()> onLoadEnded) override;

    // Reports the page as finished, and shows nothing of it.
    void navigate(const QString& url) override;
    void setBodyStyle(const QString&, const QString&) override {}
    // No page is shown, so none has a body.
    void readBodyText(std::function<void(std::optional<QString>)> done) override;
    void moveTo(int leftTwips) override;
    PageLife pageLife() const override { return PageLife::Active; }
    PageLife setPageLife(PageLife) override { return PageLife::Active; }

    // The address the link opens: the official site, without any user name
    // or password it might carry; empty when there is no usable one (the
    // link is then hidden).
    QUrl linkTarget() const { return m_target; }

private:
    QPointer<QWidget> m_pane;
    widgets::HyperLinkLabel* m_link = nullptr;
    QUrl m_target;
    RunWhenFree m_runWhenFree;
    std::function<void()> m_onAnyLoadEnded;
};

// The address a link may open for url: url itself, or, where its query
// names a password ("SeoPass", "pass", ...) or it carries a user name or
// password of its own, the page without its query and user part.
QUrl ShareableAddress(const QString& url);

} // namespace torvane::platform
