/*
 * Checks the rule for launching the program: with no argument it starts at once, with one or more
 * the stored startup value decides, unless the zeroth entry is -auto.
 */
#include "DravoRuza_logic.h"

#include <gtest/gtest.h>

#include <optional>

#include "SysUtils.h"

using startrule::ShouldStart;

TEST(StartRule, WithoutArgumentsStartsWithoutReadingTheSetting) {
    bool read = false;
    // The reader would answer 0, which refuses a start in the later tests, so true shows the value
    // had no say.
    EXPECT_TRUE(ShouldStart(0, L"C:\\DravoRuza.exe", [&] {
        read = true;
        return UnicodeString(L"0");
    }));
    EXPECT_FALSE(read);
}

TEST(StartRule, AnArgumentLetsTheStartupValueDecide) {
    struct Case {
        std::optional<UnicodeString> stored;   // nullopt: missing, read as the default
        bool starts;
    };
    // Any number other than zero starts, so 2 and -1 count too; text without leading digits reads
    // as 0.
    const Case cases[] = {
        {std::nullopt, false}, {L"0", false},  {L"1", true},   {L"2", true},     {L"-1", true},
        {L"abc", false},       {L"", false},   {L"  1", true}, {L"1abc", true},  {L"+0", false},
        {L"x1", false},        {L"-0", false}, {L"99999999999", true},
    };
    for (const Case& c : cases) {
        const UnicodeString value = c.stored.value_or(startrule::kStartupDefault);
        EXPECT_EQ(ShouldStart(1, L"C:\\DravoRuza.exe", [&] { return value; }), c.starts)
            << WideToUtf8(value);
    }
}

TEST(StartRule, TheArgumentsTextDoesNotMatter) {
    for (const int count : {1, 2, 5}) {
        EXPECT_FALSE(ShouldStart(count, L"C:\\DravoRuza.exe", [] { return UnicodeString(L"0"); })) << count;
    }
}

TEST(StartRule, ZerothEntryMinusAutoSkipsTheTest) {
    for (const wchar_t* zeroth : {L"-auto", L"-AUTO", L"-Auto"}) {
        EXPECT_TRUE(ShouldStart(1, zeroth, [] { return UnicodeString(L"0"); })) << WideToUtf8(zeroth);
    }
    // The entry must match as a whole: -autox falls back to the setting, here 0.
    EXPECT_FALSE(ShouldStart(1, L"-autox", [] { return UnicodeString(L"0"); }));
}
