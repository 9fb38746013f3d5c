#pragma once

#include "platform/EmbeddedBrowser.h"
#include "platform/webengine/PageWay.h"

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QQuickItem;
class QQuickView;
class QWidget;

namespace torvane::platform {

class PageFocus;
class PageLifeView;

// The embedded browser over QtWebEngine: a QML WebEngineView in a Qt Quick
// window, shown in a widget window through a window container. (A widget web
// view would make its whole top-level window draw through OpenGL on every
// repaint; the container keeps the window on the plain raster path.)
//
// One in-memory profile lives as long as this object, so the panel session
// cookie that the panel login page sets goes along with every later page. It
// asks for Chinese pages (Accept-Language zh-CN, zh). The browser goes only
// to http, https and data addresses: a link to any other scheme is refused,
// never handed to the desktop, and windows a page script opens are refused.
// Its context menu offers going back and forward, reloading, and editing.
//
// The keyboard: Tab from the window's controls enters the page at its first
// element (Shift+Tab at its last); Tab past the page's last element (Shift+Tab
// before its first) leaves it for the window's next (previous) control
// (PageFocus.h). Out of sight (moved outside its window) the view is hidden,
// so it takes no focus. The context menu: PageContextMenu.h.
//
// A navigation that ends without a new page (a download, an answer with no
// content, a stopped load) leaves the shown page as it was; until the next
// navigate() the page counts as having no body. So does a document that is
// not text (an image, a media file, ...); an HTML page or a plain-text answer
// has one.
//
// Its proxy is the program's (the route the sign-in took), and a proxy that
// asks for a sign-in is answered from the proxy's address. An address that
// carries a password is never redirected to another scheme, host or port,
// and leaves the history once a page without one shows (PageWay.h).
//
// While a fetch waits, the page-finished report and body-text answers are
// held until the wait is over: they go through the program's runWhenFree.
//
// The page's lifecycle states are the engine's own (WebEngineView's
// lifecycleState), and whether one is refused follows the state it
// recommends: frozen only when it would not keep the page running, discarded
// only when it would not keep the page in memory, and never while a form on
// the page holds what the user typed (which the engine does not see for
// every way of typing, a paste for one). The rule is PageLife.h's; the view
// carries it out (PageLifeView.h).
//
// Starts WebEngine: create it only with the window that shows it, once the
// application object exists and the global OpenGL share context is set. As
// root, WebEngine starts only with QTWEBENGINE_DISABLE_SANDBOX=1 set beforehand.
class WebEngineBrowser final : public EmbeddedBrowser {
public:
    // The view is 12195 x 7215 twips at Left 20000 (out of sight), Top 840.
    // runWhenFree is the program's fetch wait (never null). proxyRoute is the
    // way to the service (ProxyChoice::route), given to the engine if it has
    // not started yet; empty leaves the engine's proxy as it is.
    explicit WebEngineBrowser(RunWhenFree runWhenFree, QStringList proxyRoute = {});
    ~WebEngineBrowser() override;
    WebEngineBrowser(const WebEngineBrowser&) = delete;
    WebEngineBrowser& operator=(const WebEngineBrowser&) = delete;

    // The window container that shows the page.
    QWidget* widget() const override;

    // Why the page view could not be made (the engine's QML module missing,
    // say); empty when it is ready. A browser without its view does nothing.
    QString loadError() const;

    void navigate(const QString& url) override;
    void setBodyStyle(const QString& member, const QString& value) override;
    void readBodyText(std::function<void(std::optional<QString>)> done) override;
    void moveTo(int leftTwips) override;
    PageLife pageLife() const override;
    PageLife setPageLife(PageLife life) override;

    // For tests: runs script in the page's own world and hands its value to
    // done; reports the end of every load, whoever asked for it; the address
    // of the page shown; what a frozen page said about its forms.
    void evaluateInPage(const QString& script, std::function<void(const QVariant&)> done);
    void setOnAnyLoadEnded(std::function<void()> onLoadEnded) override;
    QUrl url() const;
    // Whether the page had a form filled in when it was last frozen, once it has answered.
    std::optional<bool> typedIntoWhenFrozen() const;

private:
    struct Navigation;
    class PageHost;

    void runScript(const QString& script, unsigned world, std::function<void(const QVariant&)> done);
    void loadReported(int status);

    // Declared first, so that it outlives the page that calls it.
    std::unique_ptr<PageHost> m_host;
    RunWhenFree m_runWhenFree;
    QPointer<QWidget> m_container;
    QPointer<QQuickView> m_window;
    QPointer<QQuickItem> m_root; // the page view and the focus around it
    QPointer<QQuickItem> m_page; // the page view
    // Shared with the callbacks the engine holds, which find it gone once this
    // object is destroyed.
    std::shared_ptr<Navigation> m_navigation;
    std::function<void()> m_onAnyLoadEnded;
    QString m_loadError;
    // The page's life states, and Tab into and out of it, over the view above.
    std::unique_ptr<PageLifeView> m_life;
    std::unique_ptr<PageFocus> m_focus;
    // The way to the service, for a proxy that asks for a sign-in, and the
    // proxies answered since the last navigate().
    QStringList m_proxyRoute;
    QSet<QString> m_proxySignInsGiven;
    SignInGuard m_signInGuard;
};

} // namespace torvane::platform
