#include "cli/ConsoleViews.h"

#include "logic/work/WorkCycle.h"

namespace torvane::cli {

void ConsoleWorkPage::setPBarText(const QString& text)
{
    if (text == m_pbar)
        return;
    m_pbar = text;
    m_status.show(text);
    if (text == logic::work::WorkText::NoKeywords && m_onNoKeywords)
        m_onNoKeywords();
}

void ConsoleWorkPage::setProgressValue(int value)
{
    m_value = value;
    if (m_progressEnabled)
        m_status.progress(value, m_maximum);
}

void ConsoleWorkPage::setZhuangtaiCaption(const QString& caption)
{
    m_zhuangtai = caption;
    m_status.show(QStringLiteral("状态：") + caption);
}

void ConsoleWorkPage::setStartBtnEnabled(bool enabled)
{
    const bool wasDisabled = !m_startEnabled;
    m_startEnabled = enabled;
    if (enabled && wasDisabled && m_onRest)
        m_onRest();
}

} // namespace torvane::cli
