#include "logic/work/RunNotices.h"

#include "logic/work/WorkCycle.h"

namespace torvane::logic::work {

namespace {

bool worthSaying(const QString& text)
{
    return text == WorkText::Success || text == WorkText::InvalidAccount || text == WorkText::NoKeywords;
}

} // namespace

void RunNotices::runStarted()
{
    m_told.clear();
}

std::optional<QString> RunNotices::statusShown(const QString& text, bool windowInView)
{
    if (!worthSaying(text) || !m_told.insert(text).second)
        return std::nullopt;
    if (windowInView)
        return std::nullopt;
    return text;
}

} // namespace torvane::logic::work
