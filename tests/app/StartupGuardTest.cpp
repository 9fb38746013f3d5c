/*
 * Builds the command line text from whole argument lists, program name first, and checks the
 * verdict on it with and without a previous copy.
 */
#include "app/StartupGuard.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace torvane::app;

TEST(StartupGuard, RefusedOnlyWhenAnotherCopyRunsAndTheCommandLineIsNotExactlyR)
{
    struct Case {
        bool previous;
        QStringList arguments;
        bool refused;
    };
    // Near misses stay refused: "R", "rr", " r" and "r x" show the match is case-sensitive,
    // untrimmed and whole.
    const Case cases[] = {
        {true, {"torvane"}, true},           {true, {"torvane", "r"}, false},  {true, {"torvane", "R"}, true},
        {true, {"torvane", "r", "x"}, true}, {true, {"torvane", "rr"}, true},  {true, {"torvane", " r"}, true},
        {false, {"torvane"}, false},         {false, {"torvane", "r"}, false}, {false, {"torvane", "R"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsRefused(c.previous, CommandLineText(c.arguments)), c.refused)
            << c.arguments.join(' ').toStdString();
}
