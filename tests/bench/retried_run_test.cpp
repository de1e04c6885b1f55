#include "RetriedRun.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A measurement that lacks its figure on the tries marked 'x' and returns the try's
// number on the first one marked 'o'.
struct Script {
    std::string tries;
    int taken = 0;
    int operator()() {
        const char outcome = tries.at(static_cast<std::size_t>(taken++));
        if (outcome == 'x') throw bench::MissingFigure{"prog, run 5 of 31: no tray icon: try " + std::to_string(taken)};
        if (outcome == '!') throw std::runtime_error("not a missing figure");
        return taken;
    }
};

struct Case {
    const char* tries;
    int tried;                          // how many tries were taken
    int result;                         // what the run gave; 0: the run failed
    std::vector<std::string> reported;  // the retries announced
    const char* failure;                // the text the run failed with
};

TEST(TakeRun, TakesAFailedRunAgainUpToThreeTimes) {
    const Case cases[] = {
        {"o", 1, 1, {}, ""},
        {"xo", 2, 2, {"prog, run 5 of 31: no tray icon: try 1; taking the run again (try 2 of 3)"}, ""},
        {"xxo", 3, 3,
         {"prog, run 5 of 31: no tray icon: try 1; taking the run again (try 2 of 3)",
          "prog, run 5 of 31: no tray icon: try 2; taking the run again (try 3 of 3)"},
         ""},
        {"xxxo", 3, 0,
         {"prog, run 5 of 31: no tray icon: try 1; taking the run again (try 2 of 3)",
          "prog, run 5 of 31: no tray icon: try 2; taking the run again (try 3 of 3)"},
         "prog, run 5 of 31: no tray icon: try 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tries);
        Script script{c.tries};
        std::vector<std::string> reported;
        int result = 0;
        std::string failure;
        try {
            result = bench::TakeRun(script, [&](const std::string& text) { reported.push_back(text); });
        } catch (const bench::MissingFigure& missing) {
            failure = missing.text;
        }
        EXPECT_EQ(script.taken, c.tried);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(reported, c.reported);
        EXPECT_EQ(failure, c.failure);
    }
}

TEST(TakeRun, AnotherErrorIsNotRetried) {
    Script script{"!o"};
    EXPECT_THROW(bench::TakeRun(script, [](const std::string&) {}), std::runtime_error);
    EXPECT_EQ(script.taken, 1);
}

}  // namespace
