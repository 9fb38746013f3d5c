#include "app/LateBrowser.h"

#include <utility>

namespace torvane::app {

LateBrowser::~LateBrowser()
{
    if (m_browser)
        m_browser->setOnPageFinished({});
}

void LateBrowser::attach(std::unique_ptr<platform::Browser> browser)
{
    if (m_browser || !browser)
        return;
    m_browser = std::move(browser);
    m_browser->setOnPageFinished([this] { firePageFinished(); });
    // As the panel tabs ask: the page, then its place.
    if (m_url)
        m_browser->navigate(*std::exchange(m_url, std::nullopt));
    if (m_leftTwips)
        m_browser->moveTo(*std::exchange(m_leftTwips, std::nullopt));
}

void LateBrowser::navigate(const QString& url)
{
    if (m_browser)
        m_browser->navigate(url);
    else
        m_url = url; // only the latest navigation counts
}

void LateBrowser::setBodyStyle(const QString& member, const QString& value)
{
    if (m_browser)
        m_browser->setBodyStyle(member, value);
}

void LateBrowser::readBodyText(std::function<void(std::optional<QString>)> done)
{
    if (m_browser)
        m_browser->readBodyText(std::move(done));
}

void LateBrowser::moveTo(int leftTwips)
{
    if (m_browser)
        m_browser->moveTo(leftTwips);
    else
        m_leftTwips = leftTwips;
}

platform::Browser::PageLife LateBrowser::pageLife() const
{
    return m_browser ? m_browser->pageLife() : PageLife::Active;
}

platform::Browser::PageLife LateBrowser::setPageLife(PageLife life)
{
    return m_browser ? m_browser->setPageLife(life) : PageLife::Active;
}

} // namespace torvane::app
