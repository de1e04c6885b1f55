/*
 * Retries the library call with growing buffers for texts, uses one fixed buffer for the language
 * name, and cuts both at the first terminator.
 */
#include "lingwa_logic.h"

#include <vector>

namespace {

UnicodeString TextUpToTerminator(std::vector<wchar_t>& buffer) {
    buffer.back() = L'\0';
    return UnicodeString(buffer.data());
}

}  // namespace

UnicodeString FetchTranslatedText(const TranslateCall& translate) {
    std::uint32_t capacity = kTextBufferStep;
    for (;;) {
        std::vector<wchar_t> buffer(capacity, L'\0');
        const std::uint32_t length = translate(buffer.data(), capacity);
        // With a capacity of 1024, an answer of 1022 is accepted, while 1023 may be a cut text and
        // leads to a second call with 2048.
        if (length < capacity - 1 || capacity >= kTextBufferLimit) return TextUpToTerminator(buffer);
        capacity += kTextBufferStep;
    }
}

std::optional<UnicodeString> FetchLanguageName(const LanguageNameCall& languageName) {
    std::vector<wchar_t> buffer(kLanguageNameChars, L'\0');
    if (!languageName(buffer.data())) return std::nullopt;
    return TextUpToTerminator(buffer);
}
