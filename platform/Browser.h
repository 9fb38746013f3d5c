#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace torvane::platform {

// The embedded web browser that shows the service's panel pages.
class Browser {
public:
    virtual ~Browser() = default;

    // Starts loading url. From now on only this navigation's page counts:
    // pageFinished fires once, when it has loaded (or failed to), and never
    // for a page asked for earlier.
    virtual void navigate(const QString& url) = 0;

    // Sets one member of the current page body's style ("overflowX", "hidden").
    // Does nothing when the page has no body.
    virtual void setBodyStyle(const QString& member, const QString& value) = 0;

    // Reads the current page body's text (innerText), unchanged. The answer
    // comes later through done: nothing when the page has no body (a download,
    // an image, any document that is not text). done is dropped when another
    // navigate() happens before it can run.
    virtual void readBodyText(std::function<void(std::optional<QString>)> done) = 0;

    // Places the browser at Left leftTwips (210 shows it, 20000 puts it out of sight).
    virtual void moveTo(int leftTwips) = 0;

    // The engine's lifecycle states of the page. Active: alive, as every page
    // that can be seen. Frozen: kept in memory as it is, running nothing.
    // Discarded: let go, with the renderer that held it; only a navigation
    // brings a page back.
    enum class PageLife { Active, Frozen, Discarded };

    virtual PageLife pageLife() const = 0;

    // Moves the page to life as far as the engine allows it, and gives the
    // state the page is in afterwards; a refused step leaves the page as it was.
    // - Frozen, from Active: the view is taken out of sight first (the engine
    //   keeps a page it shows active). Refused while the engine would keep the
    //   page running (still loading, say); the view is then back in sight.
    // - Discarded, from Frozen: refused while the engine advises keeping the
    //   page (a form on it has been typed into). Not from Active.
    // - Active: the view is back in sight; a frozen page goes on as it was, a
    //   discarded one loads its last address again.
    // navigate() brings a page that was let go back to Active and in sight first.
    virtual PageLife setPageLife(PageLife life) = 0;

    void setOnPageFinished(std::function<void()> onPageFinished) { m_onPageFinished = std::move(onPageFinished); }

protected:
    void firePageFinished()
    {
        if (m_onPageFinished)
            m_onPageFinished();
    }

private:
    std::function<void()> m_onPageFinished;
};

} // namespace torvane::platform
