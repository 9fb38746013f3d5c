#pragma once

#include "platform/webengine/EmbeddedBrowser.h"

#include <QPointer>
#include <QString>
#include <QUrl>

class QLabel;

namespace torvane::platform {

class HyperLinkLabel;

// The panel pages where no browser engine can be embedded (the Windows
// build): in the browser's place, a pane that says the built-in browser is
// missing, with a link that opens the page the tab asked for in the user's
// own web browser. An address that carries the account's password (the
// panel sign-in) is never handed on: the pane offers that page without its
// query, and the user signs in there.
class LinkPaneBrowser final : public EmbeddedBrowser {
public:
    // why: the line under the message that says why there is no browser.
    // Its reports go through runWhenFree, as the engine's would.
    LinkPaneBrowser(const QString& why, RunWhenFree runWhenFree);
    ~LinkPaneBrowser() override;

    QWidget* widget() const override;
    void setOnAnyLoadEnded(std::function<void()> onLoadEnded) override;

    void navigate(const QString& url) override;
    void setBodyStyle(const QString&, const QString&) override {}
    // No page is shown, so none has a body.
    void readBodyText(std::function<void(std::optional<QString>)> done) override;
    void moveTo(int leftTwips) override;
    PageLife pageLife() const override { return PageLife::Active; }
    PageLife setPageLife(PageLife) override { return PageLife::Active; }

    // The address the link opens; empty before the first navigation.
    QUrl linkTarget() const { return m_target; }

private:
    QPointer<QWidget> m_pane;
    QLabel* m_address = nullptr;
    HyperLinkLabel* m_link = nullptr;
    QUrl m_target;
    RunWhenFree m_runWhenFree;
    std::function<void()> m_onAnyLoadEnded;
};

// The address a link may open for url: url itself, or, where its query
// names a password ("SeoPass", "pass", ...), the page without its query.
QUrl ShareableAddress(const QString& url);

} // namespace torvane::platform
