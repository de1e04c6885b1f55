/*
 * Holds the default values of config.ini and converts stored text to numbers and switch states.
 * StrToInt does the parsing, and IsTickedValue builds on it, so a switch tolerates blanks and
 * leading zeros: " 01" reads as ticked, "2" does not.
 */
#include "KWTool_logic.h"

#include <limits>

// The key defaults 58 and 59 are list positions, repeated in layout::RestoreDefaults; change both
// places together.
const std::array<ConfigEntry, kConfigEntryCount> kConfigEntries = {{
    {L"HotKey", L"KB_Ctrl", L"1"},
    {L"HotKey", L"KB_Alt", L"0"},
    {L"HotKey", L"KB_Shift", L"0"},
    {L"HotKey", L"DV_Ctrl", L"1"},
    {L"HotKey", L"DV_Alt", L"0"},
    {L"HotKey", L"DV_Shift", L"0"},
    {L"Setting", L"Show", L"0"},
    {L"Setting", L"Startup", L"0"},
    {L"HotKey", L"KB_Key", L"58"},
    {L"HotKey", L"DV_Key", L"59"},
}};

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

KWTool& KWTool::GetInstance() {
    static KWTool instance;
    return instance;
}

std::int32_t KWTool::StrToInt(const UnicodeString& text) const {
    std::size_t at = 0;
    while (at < text.size() && IsBlank(text[at])) ++at;
    bool negative = false;
    // Steps over the sign in either case, but notes a minus.
    if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) negative = text[at++] == L'-';

    // Magnitudes past the limit stop growing, so no digit count can overflow.
    constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    // 64 bits suffice: the last step starts at 2147483648 at most and gives no more than
    // 21474836489.
    std::int64_t magnitude = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at)
        if (magnitude <= kLimit) magnitude = magnitude * 10 + (text[at] - L'0');

    const std::int64_t value = negative ? -magnitude : magnitude;
    // "2147483648" comes back as 2147483647, while "-2147483648" fits exactly.
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

bool IsTickedValue(const UnicodeString& value) { return KWTool::GetInstance().StrToInt(value) == 1; }

const wchar_t* SwitchValueText(bool ticked) { return ticked ? L"1" : L"0"; }
