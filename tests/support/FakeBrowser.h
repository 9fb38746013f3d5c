#pragma once

#include "platform/Browser.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

namespace torvane::testing {

// A browser whose pages load when the test says so. It keeps the browser's
// promises: page-finished only for the navigation asked for last, and a
// pending body-text answer dropped by a newer navigation.
class FakeBrowser final : public platform::Browser {
public:
    void navigate(const QString& url) override
    {
        m_urls << url;
        m_calls << QStringLiteral("navigate ") + url;
        m_loading = true;
        m_pendingRead = {};
        m_life = PageLife::Active;
    }

    void setBodyStyle(const QString& member, const QString& value) override
    {
        m_calls << QStringLiteral("style %1 %2").arg(member, value);
    }

    void readBodyText(std::function<void(std::optional<QString>)> done) override
    {
        m_calls << QStringLiteral("read");
        m_pendingRead = std::move(done);
    }

    void moveTo(int leftTwips) override
    {
        m_left = leftTwips;
        m_calls << QStringLiteral("move %1").arg(leftTwips);
    }

    PageLife pageLife() const override { return m_life; }

    // Keeps the engine's rules on the order of the states; a state the test
    // refuses leaves the page as it was.
    PageLife setPageLife(PageLife life) override
    {
        m_calls << QStringLiteral("life ") + lifeName(life);
        const bool allowed = life == PageLife::Active || (life == PageLife::Frozen && m_life == PageLife::Active)
            || (life == PageLife::Discarded && m_life == PageLife::Frozen);
        if (allowed && !m_refused.contains(int(life)))
            m_life = life;
        return m_life;
    }

    // From now on the engine refuses life (or allows it again).
    void refuse(PageLife life, bool refused = true)
    {
        if (refused)
            m_refused.insert(int(life));
        else
            m_refused.remove(int(life));
    }

    static QString lifeName(PageLife life)
    {
        switch (life) {
        case PageLife::Active:
            return QStringLiteral("active");
        case PageLife::Frozen:
            return QStringLiteral("frozen");
        case PageLife::Discarded:
            return QStringLiteral("discarded");
        }
        return {};
    }

    // The page of the latest navigation has loaded with this body text
    // (nothing: no body). Fires page-finished; a body-text read asked for
    // then stays pending until answerRead().
    void finishPage(std::optional<QString> body)
    {
        ASSERT_TRUE(m_loading) << "no navigation is loading";
        m_loading = false;
        m_body = std::move(body);
        firePageFinished();
    }

    // Answers the pending body-text read with the page's body.
    void answerRead()
    {
        ASSERT_TRUE(m_pendingRead) << "no body text was asked for";
        auto done = std::exchange(m_pendingRead, {});
        done(m_body);
    }

    // finishPage() and, if the page-finished asked for it, the body text.
    void loadPage(std::optional<QString> body)
    {
        finishPage(std::move(body));
        if (m_pendingRead)
            answerRead();
    }

    bool loading() const { return m_loading; }
    bool readPending() const { return bool(m_pendingRead); }
    int left() const { return m_left; }
    const QStringList& urls() const { return m_urls; }
    // "navigate <url>", "style <member> <value>", "read", "move <left>",
    // "life <active|frozen|discarded>", in order.
    const QStringList& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

private:
    bool m_loading = false;
    int m_left = 20000;
    PageLife m_life = PageLife::Active;
    QSet<int> m_refused;
    std::optional<QString> m_body;
    std::function<void(std::optional<QString>)> m_pendingRead;
    QStringList m_urls;
    QStringList m_calls;
};

} // namespace torvane::testing
