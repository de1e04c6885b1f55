/*
 * Formats calls as log lines and parses switch values, keeping no state. Hex, Dec and Text build
 * fields whose values are finished text, and FormatLine joins them unchanged, so any escaping has
 * to happen in Text. The parsers leave the default to their caller.
 */
#include "SimLog_logic.h"

#include <cstdio>

#include "SysUtils.h"

namespace simlog {

namespace {

// Works byte by byte: the bytes of multi-byte UTF-8 characters are 0x80 or above and pass
// unchanged. A quote becomes \" and a line feed becomes \x0A.
std::string QuoteUtf8(const std::string& bytes) {
    std::string out = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            // Room for the backslash, the x, two digits and the null.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(byte));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

}  // namespace

Field Hex(const char* name, std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return {name, text};
}

Field Dec(const char* name, std::int64_t value) { return {name, std::to_string(value)}; }

Field Text(const char* name, const wchar_t* text) {
    // Handled here because a string view cannot be built from a null pointer. Without quotes it
    // also differs from the text "null", which is logged with them.
    if (!text) return {name, "null"};
    return Text(name, std::wstring_view(text));
}

Field Text(const char* name, std::wstring_view text) { return {name, QuoteUtf8(WideToUtf8(UnicodeString(text)))}; }

std::string FormatLine(std::string_view library, std::string_view entry, const std::vector<Field>& arguments,
                       const std::vector<Field>& results) {
    std::string line(library);
    line += ' ';
    line += entry;
    for (const Field& f : arguments) line += ' ' + f.name + '=' + f.value;
    if (!results.empty()) {
        line += " ->";
        for (const Field& f : results) line += ' ' + f.name + '=' + f.value;
    }
    return line + '\n';
}

// Nothing is trimmed, so " 1" gives no value.
std::optional<bool> ParseSwitch(std::wstring_view text) {
    if (text == L"1") return true;
    if (text == L"0") return false;
    return std::nullopt;
}

// Builds the number from the left: "42" goes from 4 to 4 * 10 + 2. Leading zeros are accepted, so
// "007" gives 7.
std::optional<std::uint32_t> ParseCount(std::wstring_view text) {
    if (text.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9') return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - L'0');
        // The value entering a step is at most 1000000, so the step reaches at most 10000009, well
        // within 32 bits.
        if (value > kMaxCount) return std::nullopt;   // checked at every digit: never overflows
    }
    return value;
}

}  // namespace simlog
