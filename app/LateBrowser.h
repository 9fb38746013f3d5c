#pragma once

#include "platform/Browser.h"

#include <QString>

#include <memory>
#include <optional>

namespace torvane::app {

// The panel browser while its engine is still to come: the work window shows
// before the engine is loaded, and the panel tabs use this from the start.
// Until attach() it has no page: it keeps the latest navigation and the
// latest place asked for, reports no page, reads no text and lets nothing go
// (the page stays active). attach() hands them to the engine's browser, the
// navigation first, so a tab chosen meanwhile shows its page once it comes;
// from then on everything goes straight to it.
class LateBrowser final : public platform::Browser {
public:
    LateBrowser() = default;
    ~LateBrowser() override;
    LateBrowser(const LateBrowser&) = delete;
    LateBrowser& operator=(const LateBrowser&) = delete;

    // The engine's browser (or a stand-in that shows nothing), once.
    void attach(std::unique_ptr<platform::Browser> browser);
    bool attached() const { return m_browser != nullptr; }

    void navigate(const QString& url) override;
    void setBodyStyle(const QString& member, const QString& value) override;
    void readBodyText(std::function<void(std::optional<QString>)> done) override;
    void moveTo(int leftTwips) override;
    PageLife pageLife() const override;
    PageLife setPageLife(PageLife life) override;

private:
    std::unique_ptr<platform::Browser> m_browser;
    std::optional<QString> m_url;
    std::optional<int> m_leftTwips;
};

} // namespace torvane::app
