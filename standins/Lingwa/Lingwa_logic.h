#pragma once
// The texts of the multi-language stand-in, without the platform: English texts
// by key, and the copy into a caller's buffer of counted wide characters.

#include <cstdint>
#include <optional>
#include <string_view>

namespace lingwa {

constexpr std::uint32_t kLanguageNameCapacity = 50;   // wide characters, with the null
constexpr wchar_t kDefaultLanguage[] = L"English";

// The text of a key, matched exactly; nullopt for a key the table does not hold.
std::optional<std::wstring_view> FindText(std::wstring_view key);

// Copies as much of the text as fits, null-terminated, into the buffer of
// capacity characters (nothing when there is no room even for the null), and
// answers the whole text's length, so that a caller can see that it was cut.
std::uint32_t CopyText(std::wstring_view text, wchar_t* buffer, std::uint32_t capacity);

}  // namespace lingwa
