/*
 * Pins down how text from the configuration becomes numbers, ticks and key choices. StrToInt is
 * the base: it accepts leading blanks, one sign and digits, and clamps to 32 bits. IsTickedValue
 * is checked with the same spellings, and the default entries are then run through both, with key
 * indexes resolved in the key list.
 */
#include "KWTool_logic.h"

#include <gtest/gtest.h>

#include <limits>

#include "Func.h"
#include "SysUtils.h"

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

std::int32_t StrToInt(const UnicodeString& text) { return KWTool::GetInstance().StrToInt(text); }

}  // namespace

TEST(StrToInt, TakesSignAndDigitsAfterBlanks) {
    struct Case {
        const wchar_t* text;
        std::int32_t want;
    };
    // Parsing stops at the first character that is not a digit, so 1abc and "1 2" give 1. Without
    // a digit directly after the optional sign the result is 0, as for +-1 and "- 1". A no-break
    // space is not skipped as a blank, and the Arabic-Indic digit one is not read as a digit.
    const Case cases[] = {
        {L"1", 1},          {L"01", 1},        {L"+1", 1},          {L" 1", 1},         {L"\t\r\n 1", 1},
        {L"1abc", 1},       {L"1 2", 1},       {L"2", 2},           {L"-1", -1},        {L"-0", 0},
        {L"58", 58},        {L"abc", 0},       {L"", 0},            {L" ", 0},          {L"+", 0},
        {L"-", 0},          {L"+-1", 0},       {L"--1", 0},         {L"- 1", 0},        {L"a1", 0},
        {L"\u00A01", 0},    {L"\u0661", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(StrToInt(c.text), c.want) << "text \"" << WideToUtf8(c.text) << '"';
}

TEST(StrToInt, SaturatesAtThe32BitLimits) {
    struct Case {
        const wchar_t* text;
        std::int32_t want;
    };
    // The negative side reaches one further than the positive: -2147483648 is exact, while
    // 2147483648 is already clamped. Clamping goes by value and not by length, so a long run of
    // leading zeros before 42 still gives 42.
    const Case cases[] = {
        {L"2147483647", kMax},
        {L"2147483648", kMax},
        {L"-2147483647", kMin + 1},
        {L"-2147483648", kMin},
        {L"-2147483649", kMin},
        {L"4294967297", kMax},                              // would wrap to 1 in 32 bits
        {L"99999999999999999999999999999999999999", kMax},  // would overflow 64 bits too
        {L"-99999999999999999999999999999999999999", kMin},
        {L"000000000000000000000000000000000000042", 42},
    };
    for (const Case& c : cases) EXPECT_EQ(StrToInt(c.text), c.want) << "text \"" << WideToUtf8(c.text) << '"';
}

TEST(ConfigValue, OnlyOneTicksASwitch) {
    struct Case {
        const wchar_t* value;
        bool ticked;
    };
    // A tick needs the parsed value to be exactly 1, so 2 and -1 leave the switch off, although
    // the start rule takes them as a yes. 4294967297 is clamped, not wrapped to 1, and so stays
    // unticked.
    const Case cases[] = {
        {L"1", true},  {L"01", true}, {L"+1", true},  {L" 1", true},  {L"1abc", true},
        {L"0", false}, {L"2", false}, {L"-1", false}, {L"abc", false}, {L"", false},
        {L"4294967297", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsTickedValue(c.value), c.ticked) << "value \"" << WideToUtf8(c.value) << '"';
}

// What a missing config.ini gives, in the order the panel reads the entries.
TEST(ConfigEntries, DefaultsTickCtrlOnlyAndChooseBackslashAndBack) {
    struct Switch {
        const wchar_t* section;
        const wchar_t* key;
        bool ticked;
    };
    const Switch switches[] = {
        {L"HotKey", L"KB_Ctrl", true},   {L"HotKey", L"KB_Alt", false},   {L"HotKey", L"KB_Shift", false},
        {L"HotKey", L"DV_Ctrl", true},   {L"HotKey", L"DV_Alt", false},   {L"HotKey", L"DV_Shift", false},
        {L"Setting", L"Show", false},    {L"Setting", L"Startup", false},
    };
    // The position in kConfigEntries is part of the contract: entries 0 to 7 are switches, 8 and 9
    // are the key choices checked below.
    for (int i = 0; i < 8; ++i) {
        const ConfigEntry& entry = kConfigEntries[i];
        EXPECT_STREQ(entry.section, switches[i].section) << "entry " << i;
        EXPECT_STREQ(entry.key, switches[i].key) << "entry " << i;
        EXPECT_EQ(IsTickedValue(entry.defaultValue), switches[i].ticked) << WideToUtf8(entry.key);
    }
    const struct {
        const wchar_t* key;
        const wchar_t* keyName;
    } keys[] = {{L"KB_Key", L"\\"}, {L"DV_Key", L"Back"}};
    for (int i = 0; i < 2; ++i) {
        const ConfigEntry& entry = kConfigEntries[8 + i];
        EXPECT_STREQ(entry.section, L"HotKey");
        EXPECT_STREQ(entry.key, keys[i].key);
        // The default is stored as the text of an index into kKeyList. The range check must come
        // before the lookup, since a bad default would otherwise read outside the list.
        const std::int32_t index = StrToInt(entry.defaultValue);
        ASSERT_TRUE(index >= 0 && index < kKeyCount) << WideToUtf8(entry.key);
        EXPECT_STREQ(kKeyList[index].name, keys[i].keyName) << WideToUtf8(entry.key);
    }
}
