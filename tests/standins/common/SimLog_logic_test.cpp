/*
 * Checks how a call becomes one line of the log and how the text of a switch is read. Hex, Dec and
 * Text each turn a value into a named field already in its written form, and FormatLine joins the
 * library, the entry, the arguments and the results. ParseSwitch and ParseCount go the other way,
 * from text to a value, and answer nothing for text they do not accept.
 */
#include "SimLog_logic.h"

#include <gtest/gtest.h>

using namespace simlog;

TEST(SimLogLine, HoldsLibraryEntryArgumentsAndResults) {
    struct Case {
        std::vector<Field> arguments;
        std::vector<Field> results;
        const char* want;
    };
    // The arrow appears only when there are results, and each line ends with its newline.
    const Case cases[] = {
        {{}, {}, "lib Entry\n"},
        {{}, {Hex("result", 1)}, "lib Entry -> result=0x1\n"},
        {{Hex("function", 0x13060001)}, {Hex("result", 1), Hex("value", 7)},
         "lib Entry function=0x13060001 -> result=0x1 value=0x7\n"},
        {{Hex("window", 0), Text("id", L"DCA9F97F-3ED4-4b5c-A2CD-AB5C7422696C")}, {Dec("result", 0)},
         "lib Entry window=0x0 id=\"DCA9F97F-3ED4-4b5c-A2CD-AB5C7422696C\" -> result=0\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatLine("lib", "Entry", c.arguments, c.results), c.want);
}

TEST(SimLogLine, WritesNumbersInTheirWholeRange) {
    struct Case {
        Field field;
        const char* want;
    };
    // Hexadecimal is in capitals without leading zeros and reaches 64 bits; decimal keeps the
    // sign, so -1 does not turn into a huge number.
    const Case cases[] = {
        {Hex("v", 0), "0x0"},
        {Hex("v", 0xA0020001u), "0xA0020001"},
        {Hex("v", 0xFFFFFFFFFFFFFFFFull), "0xFFFFFFFFFFFFFFFF"},
        {Dec("v", 0), "0"},
        {Dec("v", 5000), "5000"},
        {Dec("v", -1), "-1"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.field.value, c.want) << c.want;
}

TEST(SimLogLine, QuotesTextsSoThatALineNeverBreaks) {
    struct Case {
        const wchar_t* text;
        const char* want;
    };
    // A quote or backslash gets a backslash before it, and a control character becomes \x and two
    // digits, so a newline in a text cannot split the line. Other characters go out as UTF-8: é is
    // the two bytes C3 A9. A null text is the bare word null, distinct from a quoted "null".
    const Case cases[] = {
        {L"Apply", "\"Apply\""},
        {L"", "\"\""},
        {L"say \"hi\"", "\"say \\\"hi\\\"\""},
        {L"C:\\dir\\", "\"C:\\\\dir\\\\\""},
        {L"two\nlines\r", "\"two\\x0Alines\\x0D\""},
        {L"tab\there\x7F", "\"tab\\x09here\\x7F\""},
        {L"caf\u00E9", "\"caf\xC3\xA9\""},
        {nullptr, "null"},
    };
    for (const Case& c : cases) EXPECT_EQ(Text("t", c.text).value, c.want) << c.want;
}

TEST(SimSwitches, OnlyOneAndZeroMeanSomething) {
    struct Case {
        const wchar_t* text;
        std::optional<bool> want;
    };
    const Case cases[] = {{L"1", true}, {L"0", false}, {L"", std::nullopt}, {L"yes", std::nullopt},
                          {L" 1", std::nullopt}, {L"01", std::nullopt}, {L"10", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(ParseSwitch(c.text), c.want) << "text \"" << Text("t", c.text).value;
}

TEST(SimSwitches, CountsAreBoundedDecimalNumbers) {
    struct Case {
        const wchar_t* text;
        std::optional<std::uint32_t> want;
    };
    // Leading zeros are fine, but signs, spaces and other letters are not. The bound of 1000000
    // must hold before the number can wrap: 4294967297 would otherwise pass as 1.
    const Case cases[] = {
        {L"0", 0u},
        {L"3", 3u},
        {L"007", 7u},
        {L"1000000", 1000000u},
        {L"1000001", std::nullopt},
        {L"4294967297", std::nullopt},   // wraps to 1 in 32 bits
        {L"99999999999999999999999", std::nullopt},
        {L"", std::nullopt},
        {L"-1", std::nullopt},
        {L"+1", std::nullopt},
        {L"2x", std::nullopt},
        {L" 2", std::nullopt},
        {L"0x10", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseCount(c.text), c.want) << "text " << Text("t", c.text).value;
}
