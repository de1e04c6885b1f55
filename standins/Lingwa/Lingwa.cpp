// The multi-language stand-in: English texts by key, and the language name.

#include "Lingwa.h"

#include <string>

#include "Lingwa_logic.h"
#include "SimLog.h"

namespace {

constexpr char kLibrary[] = "Lingwa";

// Unset: the default; set to nothing: no name at all.
std::wstring LanguageName() {
    // An unset variable arrives as nullopt and a variable set to nothing as an empty string, so
    // only the first of them falls back to the default.
    const std::optional<std::wstring> name = simlog::ReadEnvironment(simlog::kEnvLanguage);
    return name ? *name : std::wstring(lingwa::kDefaultLanguage);
}

}  // namespace

extern "C" {

DWORD WINAPI VyTranslateStr(const wchar_t* key, wchar_t* buffer, DWORD capacity) {
    try {
        const std::wstring_view text = key ? lingwa::FindText(key).value_or(std::wstring_view()) : std::wstring_view();
        // The result is the length of the whole text without the null: "Settings" into a buffer of
        // 5 leaves "Sett" there and returns 8.
        const std::uint32_t length = lingwa::CopyText(text, buffer, capacity);
        simlog::Log(kLibrary, "VyTranslateStr", {simlog::Text("key", key), simlog::Dec("capacity", capacity)},
                    {simlog::Dec("length", length), simlog::Text("text", text)});
        return length;
    } catch (...) {
        // No exception may cross the C interface.
        return 0;
    }
}

BOOLEAN WINAPI VyGetLangName(wchar_t* buffer) {
    try {
        const std::wstring name = buffer ? LanguageName() : std::wstring();
        const bool named = !name.empty();
        // An empty name is copied too, which writes the null. A name over 49 characters is cut in
        // the buffer but still counts as named.
        lingwa::CopyText(name, buffer, lingwa::kLanguageNameCapacity);
        simlog::Log(kLibrary, "VyGetLangName", {}, {simlog::Dec("result", named ? 1 : 0), simlog::Text("name", name)});
        return named ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

}  // extern "C"
