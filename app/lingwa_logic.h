#pragma once
// How texts are taken out of the language library's buffers, apart from the
// library itself: the library call comes in as a callable.
#include <cstdint>
#include <functional>
#include <optional>

#include "Types.h"

constexpr std::uint32_t kTextBufferStep = 1024;
constexpr std::uint32_t kTextBufferLimit = 1024 * 1024;
constexpr std::uint32_t kLanguageNameChars = 50;

// Writes the text into buffer (capacity wide characters) and answers its length.
using TranslateCall = std::function<std::uint32_t(wchar_t* buffer, std::uint32_t capacity)>;
// Writes the language name into a buffer of kLanguageNameChars; false when there is none.
using LanguageNameCall = std::function<bool(wchar_t* buffer)>;

// Calls with 1024 characters, then 1024 more each time the answered length shows
// the text may not have fitted (length >= capacity - 1), up to kTextBufferLimit;
// there the text is taken as it stands. Every buffer is zeroed before the call
// and terminated after it, so the text ends inside it whatever the library wrote.
UnicodeString FetchTranslatedText(const TranslateCall& translate);

// The name up to its terminator; nothing when the library reports none.
std::optional<UnicodeString> FetchLanguageName(const LanguageNameCall& languageName);
