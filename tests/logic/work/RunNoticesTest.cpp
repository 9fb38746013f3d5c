#include "logic/work/RunNotices.h"

#include "logic/work/WorkCycle.h"
#include "service/ReplyTexts.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace torvane::logic::work;

namespace {

struct Step {
    const char* what;
    QString status;
    bool inView;
    std::optional<QString> said;
};

// One run after another, with the window in and out of view.
TEST(RunNotices, SaysTheEndAndWhatNeedsTheUserOncePerRunWhileOutOfView)
{
    const std::optional<QString> nothing;
    const Step steps[] = {
        {"a passing line", WorkText::Reading, false, nothing},
        {"a network fault the run gets over", torvane::service::ReplyText::NetworkFailure, false, nothing},
        {"the account refused", WorkText::InvalidAccount, false, WorkText::InvalidAccount},
        {"refused again at the next poll", WorkText::InvalidAccount, false, nothing},
        {"no keywords, seen in view", WorkText::NoKeywords, true, nothing},
        {"no keywords again, out of view", WorkText::NoKeywords, false, nothing},
        {"the success text, out of view", WorkText::Success, false, WorkText::Success},
    };
    RunNotices notices;
    notices.runStarted();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(notices.statusShown(step.status, step.inView), step.said);
    }

    // The next run may say them all again; in view, nothing is said.
    notices.runStarted();
    EXPECT_EQ(notices.statusShown(WorkText::Success, true), nothing);
    notices.runStarted();
    EXPECT_EQ(notices.statusShown(WorkText::InvalidAccount, false), WorkText::InvalidAccount);
    EXPECT_EQ(notices.statusShown(WorkText::Success, false), WorkText::Success);
}

} // namespace
