#pragma once
// Taking a benchmark run again when it lacks a figure.
//
// On a busy machine one start of a program can fail once (it is not started, or does
// not reach a mark of its start within the bound) while the starts before and after
// it succeed. Such a run is taken again, whole, up to kRunTries times in all; each
// retry is reported with the program, the run, the figure and the reason. Only when
// the same run lacks its figure every time does the benchmark fail, with the last
// try's message. A run's figures come from the try that completed: a failed try
// leaves none behind, as measure() builds its figures afresh each time.
#include <string>

namespace bench {

constexpr int kRunTries = 3;

// Thrown by a measurement that lacks a figure; the text names the program, the run,
// the figure and why it is missing.
struct MissingFigure {
    std::string text;
};

// What a retry is announced with: the failed try's text, and the try that follows.
inline std::string RetryText(const MissingFigure& missing, int nextTry) {
    return missing.text + "; taking the run again (try " + std::to_string(nextTry) + " of " +
           std::to_string(kRunTries) + ")";
}

// measure() until it returns, at most kRunTries times; report(text) is called before
// each retry. Rethrows the last MissingFigure when every try lacked a figure; any
// other exception passes through at once.
template <class Measure, class Report>
auto TakeRun(Measure&& measure, Report&& report) -> decltype(measure()) {
    for (int attempt = 1;; ++attempt) {
        try {
            return measure();
        } catch (const MissingFigure& missing) {
            if (attempt == kRunTries) throw;
            report(RetryText(missing, attempt + 1));
        }
    }
}

}  // namespace bench
