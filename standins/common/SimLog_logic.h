#pragma once
// The stand-ins' call log and test switches, without the platform: one log line
// a call, and the reading of the DRAVO_SIM_* values.
//
// A line: the library, the entry, the arguments as name=value, and when the call
// has results, " ->" and the results as name=value:
//   VYACPI Read function=0x13060001 -> result=0x1 value=0x7
// Numbers are hex (0x, upper-case digits) or decimal; texts are quoted UTF-8 with
// \" \\ and \xNN escapes, so a line never breaks and never holds a stray quote.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace simlog {

struct Field {
    std::string name;
    std::string value;
};

Field Hex(const char* name, std::uint64_t value);
Field Dec(const char* name, std::int64_t value);
// A null text shows as null, unquoted.
Field Text(const char* name, const wchar_t* text);
Field Text(const char* name, std::wstring_view text);

// The whole line, ending in "\n".
std::string FormatLine(std::string_view library, std::string_view entry, const std::vector<Field>& arguments,
                       const std::vector<Field>& results = {});

// "1" is on, "0" is off; anything else has no meaning (the default applies).
std::optional<bool> ParseSwitch(std::wstring_view text);

constexpr std::uint32_t kMaxCount = 1000000;
// Decimal digits only, at most kMaxCount; anything else has no meaning.
std::optional<std::uint32_t> ParseCount(std::wstring_view text);

}  // namespace simlog
