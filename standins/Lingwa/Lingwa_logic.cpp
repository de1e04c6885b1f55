/*
 * Finds English texts in a fixed table and copies text into buffers of limited size; the lookup
 * hands out views of string literals, which stay valid for the whole run.
 */
#include "Lingwa_logic.h"

#include <algorithm>
#include <limits>

namespace lingwa {

namespace {

struct KeyText {
    std::wstring_view key;
    std::wstring_view text;
};

constexpr KeyText kTexts[] = {
    {L"STR_HOT_KEY", L"Hot Keys"},
    {L"STR_SETTING", L"Settings"},
    {L"STR_ABOUT", L"About"},
    {L"STR_APPLY", L"Apply"},
    {L"STR_DEFAULT", L"Default"},
    {L"STR_KEYBOARD_SWITCH", L"Switch the keyboard"},
    {L"STR_DRAVO_ONOFF", L"Dravo display on/off"},
    {L"STR_SHOW_NOTIF_ICON", L"Show the status icon"},
    {L"STR_RUN_AT_STARTUP", L"Run at startup"},
    {L"STR_DRAVO_ONLINE", L"Dravo is connected"},
    {L"STR_DRAVO_OFFLINE", L"Dravo is not connected"},
    {L"Exit", L"Exit"},
};

}  // namespace

// Goes through the table in order and compares case as well, so "Exit" is found and "EXIT" is not.
std::optional<std::wstring_view> FindText(std::wstring_view key) {
    for (const KeyText& entry : kTexts)
        if (entry.key == key) return entry.text;
    return std::nullopt;
}

std::uint32_t CopyText(std::wstring_view text, wchar_t* buffer, std::uint32_t capacity) {
    if (buffer && capacity > 0) {
        // The check for a capacity above 0 keeps capacity - 1 from wrapping. A capacity of 1
        // copies nothing and leaves just the null.
        const std::size_t count = std::min<std::size_t>(text.size(), capacity - 1);
        std::copy_n(text.data(), count, buffer);
        buffer[count] = L'\0';
    }
    return static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace lingwa
