#pragma once

#include "platform/Browser.h"

#include <QPointer>

#include <memory>

class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;
class QWidget;

namespace torvane::platform {

// The embedded browser over QtWebEngine. One in-memory profile lives as long
// as this object, so the panel session cookie that the panel login page sets
// goes along with every later page.
//
// A navigation that ends without a new page (a download, an answer with no
// content, a stopped load) leaves the shown page as it was; until the next
// navigate() the page counts as having no body. So does a document that is
// not text (an image, a media file, ...); an HTML page or a plain-text answer
// has one.
//
// While a fetch waits (FetchWait), the page-finished report and body-text
// answers are held until the wait is over.
//
// Starts WebEngine: create it only with the window that shows it. As root,
// WebEngine starts only with QTWEBENGINE_DISABLE_SANDBOX=1 set beforehand.
class WebEngineBrowser final : public Browser {
public:
    // The view is 12195 x 7215 twips at Left 20000 (out of sight), Top 840.
    explicit WebEngineBrowser(QWidget* parent = nullptr);
    ~WebEngineBrowser() override;
    WebEngineBrowser(const WebEngineBrowser&) = delete;
    WebEngineBrowser& operator=(const WebEngineBrowser&) = delete;

    // The view, for the window to host (parent, show, raise above the tab
    // pages). If the window deletes it first, the browser does nothing from
    // then on.
    QWidget* widget() const;

    void navigate(const QString& url) override;
    void setBodyStyle(const QString& member, const QString& value) override;
    void readBodyText(std::function<void(std::optional<QString>)> done) override;
    void moveTo(int leftTwips) override;

private:
    struct Navigation;

    std::unique_ptr<QWebEngineProfile> m_profile;
    QPointer<QWebEngineView> m_view;
    QPointer<QWebEnginePage> m_page;
    // Shared with the callbacks the engine holds, which find it gone once this
    // object is destroyed.
    std::shared_ptr<Navigation> m_navigation;
};

} // namespace torvane::platform
