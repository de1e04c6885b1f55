/*
 * Checks the rules for reading texts and names from a language library, with small callables in
 * place of a real one. FetchTranslatedText is handed a library that logs each capacity it is
 * offered, so the tests see both the text and the steps by which the buffer grew. Other callables
 * break the contract, by leaving out the terminator or answering a wrong length, to show that the
 * result still ends inside the buffer. The last test maps language names to indexes.
 */
#include "lingwa_logic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "KWUITool_logic.h"
#include "SysUtils.h"

namespace {

// A library that holds one text: it writes as much as fits, terminated, and
// answers the text's whole length.
struct FittingLibrary {
    UnicodeString text;
    std::vector<std::uint32_t> capacities;

    std::uint32_t operator()(wchar_t* buffer, std::uint32_t capacity) {
        capacities.push_back(capacity);
        // One place is kept for the terminator, so a capacity of 0 must not be passed: the
        // subtraction would wrap around.
        const std::size_t fits = std::min<std::size_t>(text.size(), capacity - 1);
        std::copy_n(text.begin(), fits, buffer);
        buffer[fits] = L'\0';
        return static_cast<std::uint32_t>(text.size());
    }
};

// The capacities expected up to and including last: Steps(3072) gives 1024, 2048 and 3072.
std::vector<std::uint32_t> Steps(std::uint32_t last) {
    std::vector<std::uint32_t> capacities;
    for (std::uint32_t c = kTextBufferStep; c <= last; c += kTextBufferStep) capacities.push_back(c);
    return capacities;
}

}  // namespace

TEST(TranslatedText, GrowsTheBufferUntilTheTextFits) {
    struct Case {
        std::size_t length;
        std::uint32_t lastCapacity;
    };
    // The lengths lie on both sides of each step. A text of 1023 would just fit into 1024 with its
    // terminator, yet one more step is expected: an answer of capacity - 1 does not yet count as
    // fitting.
    const Case cases[] = {
        {0, 1024}, {1, 1024}, {1022, 1024}, {1023, 2048}, {1024, 2048}, {2046, 2048}, {2047, 3072}, {5000, 5120},
    };
    for (const Case& c : cases) {
        FittingLibrary library{UnicodeString(c.length, L'x'), {}};
        // Passed by reference so that the capacities are logged in this object and not in a copy.
        const UnicodeString text = FetchTranslatedText(std::ref(library));
        EXPECT_EQ(text, library.text) << "length " << c.length;
        EXPECT_EQ(library.capacities, Steps(c.lastCapacity)) << "length " << c.length;
    }
}

// A library whose answers never fit (a long text, or a wrong length) does not
// keep the loop going.
TEST(TranslatedText, StopsGrowingAtTheLimitAndTakesWhatFits) {
    FittingLibrary library{UnicodeString(kTextBufferLimit + 10, L'y'), {}};
    const UnicodeString text = FetchTranslatedText(std::ref(library));
    EXPECT_EQ(library.capacities, Steps(kTextBufferLimit));
    EXPECT_EQ(text, UnicodeString(kTextBufferLimit - 1, L'y'));
}

TEST(TranslatedText, EndsInsideTheBufferWhateverTheLibraryWrote) {
    struct Case {
        const char* label;
        std::function<std::uint32_t(wchar_t*, std::uint32_t)> library;
        UnicodeString want;
    };
    // The answered length does not decide where the text ends. In the first case the answer is 3
    // but the text runs to the last place, which is kept for the terminator; in the second the
    // answer is 7 but the untouched buffer must read as empty.
    const Case cases[] = {
        {"fills the buffer without a terminator",
         [](wchar_t* buffer, std::uint32_t capacity) { std::fill_n(buffer, capacity, L'z'); return 3u; },
         UnicodeString(kTextBufferStep - 1, L'z')},
        {"answers a length but writes nothing", [](wchar_t*, std::uint32_t) { return 7u; }, L""},
    };
    for (const Case& c : cases) EXPECT_EQ(FetchTranslatedText(c.library), c.want) << c.label;
}

TEST(LanguageName, TakenUpToItsTerminatorOrNothingOnFailure) {
    struct Case {
        const char* label;
        bool answer;
        UnicodeString written;   // copied as it is, without a terminator
        std::optional<UnicodeString> want;
    };
    const Case cases[] = {
        {"a name", true, L"Russian", L"Russian"},
        {"no name", false, L"English", std::nullopt},
        {"nothing written", true, L"", L""},
        {"whole buffer without a terminator", true, UnicodeString(kLanguageNameChars, L'n'),
         UnicodeString(kLanguageNameChars - 1, L'n')},
    };
    for (const Case& c : cases) {
        const auto library = [&c](wchar_t* buffer) {
            // The longest case fills the buffer to its last character, so the name expected back
            // is one shorter.
            std::copy(c.written.begin(), c.written.end(), buffer);
            return c.answer;
        };
        EXPECT_EQ(FetchLanguageName(library), c.want) << c.label;
    }
}

TEST(LanguageIndex, FromTheNameIgnoringCase) {
    struct Case {
        const wchar_t* name;
        int index;
    };
    // Only the whole name counts, apart from case. A trailing space, a shortened name or an
    // unknown language gives 0, the same as English.
    const Case cases[] = {
        {L"English", 0},   {L"French", 1},   {L"German", 2},   {L"Japanese", 3}, {L"Russian", 4},
        {L"Spanish", 5},   {L"TChinese", 6}, {L"SChinese", 7}, {L"russian", 4},  {L"RUSSIAN", 4},
        {L"schinese", 7},  {L"tCHINESE", 6}, {L"", 0},         {L"Chinese", 0},  {L"Russian ", 0},
        {L"Russia", 0},    {L"Italian", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(LanguageIndexOfName(c.name), c.index) << WideToUtf8(c.name);
}
