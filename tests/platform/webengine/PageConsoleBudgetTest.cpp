// How much of a page's console goes into the log, on times the test gives;
// and that a page flooding its console leaves the log file's history.
#include "platform/webengine/PageConsoleBudget.h"
#include "platform/Log.h"
#include "platform/qtcore/LogSink.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <vector>

namespace {

using namespace torvane::platform;
using namespace std::chrono_literals;
using Clock = PageConsoleBudget::Clock;

// Any time: nothing depends on the clock's own minutes.
const Clock::time_point Start = Clock::time_point{} + 1234567ms;

TEST(PageConsoleBudget, TwentyLinesAMinuteGoInAndTheRestAreCountedOnce)
{
    struct Step {
        std::chrono::milliseconds at; // from Start
        int lines; // lines the page writes then; 0: the minute's end is looked at (takeLeftOut)
        int logged; // how many of them go into the log
        int said; // the count of lines left out: before the first of them, or at the minute's end
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"a few lines all go in", {{0s, 5, 5, 0}, {30s, 15, 15, 0}, {61s, 0, 0, 0}}},
        {"a flood: twenty go in, the rest are said at the minute's end, once",
         {{0s, 1000, 20, 0}, {59999ms, 0, 0, 0}, {60s, 0, 0, 980}, {61s, 0, 0, 0}, {62s, 3, 3, 0}}},
        {"the count comes before the next line that may go in", {{0s, 25, 20, 0}, {60s, 1, 1, 5}, {120s, 0, 0, 0}}},
        {"the minute starts at the first line, not on the clock's minutes",
         {{10s, 20, 20, 0}, {65s, 1, 0, 0}, {69999ms, 0, 0, 0}, {70s, 1, 1, 1}}},
        {"each minute has its own budget",
         {{0s, 20, 20, 0}, {59s, 1, 0, 0}, {60s, 20, 20, 1}, {119s, 5, 0, 0}, {120s, 0, 0, 5}, {121s, 2, 2, 0}}},
        {"a page quiet for an hour starts afresh", {{0s, 30, 20, 0}, {3600s, 20, 20, 10}, {3601s, 1, 0, 0}}},
        {"nothing is said before the first line", {{0s, 0, 0, 0}, {3600s, 0, 0, 0}, {3601s, 1, 1, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageConsoleBudget budget;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(testing::Message() << "at " << step.at.count() << " ms");
            if (step.lines == 0) {
                EXPECT_EQ(budget.takeLeftOut(Start + step.at), step.said);
                continue;
            }
            int logged = 0;
            for (int i = 0; i < step.lines; ++i) {
                const PageConsoleBudget::Admission admission = budget.admit(Start + step.at);
                logged += admission.logged ? 1 : 0;
                EXPECT_EQ(admission.leftOutBefore, i == 0 ? step.said : 0) << "line " << i;
            }
            EXPECT_EQ(logged, step.logged);
        }
    }
}

TEST(PageConsoleBudget, TheMinuteEndsAMinuteAfterItsFirstLine)
{
    PageConsoleBudget budget;
    EXPECT_EQ(budget.minuteEnd(), std::nullopt);
    budget.admit(Start + 5s);
    EXPECT_EQ(budget.minuteEnd(), Start + 65s);
    for (int i = 0; i < 30; ++i)
        budget.admit(Start + 64s); // the lines left out do not move it
    EXPECT_EQ(budget.minuteEnd(), Start + 65s);
    budget.admit(Start + 80s);
    EXPECT_EQ(budget.minuteEnd(), Start + 140s);
}

TEST(PageConsoleBudget, TheCountIsSaidInOneLine)
{
    const struct {
        int leftOut;
        const char* text;
    } cases[] = {
        {1, "1 line left out: the page wrote more than 20 lines to its console within a minute"},
        {980, "980 lines left out: the page wrote more than 20 lines to its console within a minute"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PageConsoleLeftOutText(c.leftOut), QString::fromUtf8(c.text));
}

// The console of a page, written into the log as the browser writes it.
void writeConsole(PageConsoleBudget& budget, Clock::time_point at, const QString& message)
{
    const PageConsoleBudget::Admission admission = budget.admit(at);
    if (admission.leftOutBefore > 0)
        qCInfo(log::page).noquote() << PageConsoleLeftOutText(admission.leftOutBefore);
    if (admission.logged)
        qCInfo(log::page).noquote().nospace() << "error at http://h/page.asp:1: " << message;
}

class PageConsoleFloodTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    void TearDown() override { log::InstallLogSink(); } // back to standard error only

    QString path() const { return m_dir.filePath(QStringLiteral("torvane.log")); }
    // Both files of the log, the older first.
    QString logText() const
    {
        QString text;
        for (const QString& name : {path() + QStringLiteral(".1"), path()}) {
            QFile file(name);
            if (file.open(QIODevice::ReadOnly | QIODevice::Text))
                text += QString::fromUtf8(file.readAll());
        }
        return text;
    }

    QTemporaryDir m_dir;
};

// The program's lines, then a page writing a thousand lines of the longest
// kind in ten seconds into a log file of its real size, in Latin and in
// Chinese (three bytes a character): every one of the program's lines is
// still there, beside twenty of the page's and the count of the rest.
TEST_F(PageConsoleFloodTest, WhatWasLoggedBeforeAFloodSurvivesIt)
{
    for (const char16_t fill : {u'y', u'密'}) {
        SCOPED_TRACE(QString(QChar(fill)).toStdString());
        QFile::remove(path());
        QFile::remove(path() + QStringLiteral(".1"));
        log::InstallLogSink(path());
        for (int i = 0; i < 2000; ++i)
            qCWarning(log::cycle) << "before the flood" << i;
        const QString longest(log::MaxLogMessageChars, QChar(fill));
        PageConsoleBudget budget;
        for (int i = 0; i < 1000; ++i)
            writeConsole(budget, Start + i * 10ms, longest);
        if (const int leftOut = budget.takeLeftOut(Start + 60s))
            qCInfo(log::page).noquote() << PageConsoleLeftOutText(leftOut);

        const QString text = logText();
        for (int i = 0; i < 2000; ++i)
            ASSERT_TRUE(text.contains(QStringLiteral("warning torvane.cycle: before the flood %1\n").arg(i))) << i;
        EXPECT_EQ(text.count(QStringLiteral("info torvane.page: error at http://h/page.asp:1: ") + longest.left(3)),
                  PageConsoleBudget::LinesPerMinute);
        EXPECT_TRUE(text.endsWith(QStringLiteral("info torvane.page: 980 lines left out: the page wrote more than 20 "
                                                 "lines to its console within a minute\n")))
            << text.right(200).toStdString();
    }
}

// Without the budget the same flood, a fifth of it, leaves nothing of them:
// what the test above would find if the budget let it through.
TEST_F(PageConsoleFloodTest, AFloodLetThroughWholeWouldTakeTheHistory)
{
    log::InstallLogSink(path());
    for (int i = 0; i < 3; ++i)
        qCWarning(log::cycle) << "before the flood" << i;
    const QString longest(log::MaxLogMessageChars, u'y');
    for (int i = 0; i < 200; ++i)
        qCInfo(log::page).noquote() << longest;
    EXPECT_FALSE(logText().contains(QStringLiteral("before the flood")));
}

} // namespace
