/*
 * Binds the two entry points of the language library and answers requests for texts and for the
 * language name through them. The first call to either free function builds the shared object,
 * whose constructor loads the library. Later requests go straight to the kept function pointers,
 * and a null pointer gives an empty text.
 */
#include "lingwa.h"

#include "Handles.h"
#include "SysUtils.h"
#include "lingwa_logic.h"

LingwaDll& LingwaDll::GetInstance() {
    static LingwaDll instance;
    return instance;
}

// While the constructor runs, the virtual GetLibraryPath resolves to this class's own version, so
// a derived class's path takes effect only when Load is called again.
LingwaDll::LingwaDll() { Load(); }

UnicodeString LingwaDll::GetLibraryPath() { return ProgramFolderPath() + L"Lingwa.dll"; }

bool LingwaDll::Load() {
    // Cleared first, so that a rebind that fails leaves no pointer from the earlier load to be
    // called.
    FTranslate = nullptr;
    FGetLangName = nullptr;
    FLibrary = nullptr;
    const UnicodeString path = GetLibraryPath();
    if (!FileExists(path)) return false;
    FLibrary = LoadLibraryW(path.c_str());
    if (!FLibrary) return false;
    FTranslate = EntryPoint<VyTranslateStrFn>(FLibrary, "VyTranslateStr");
    FGetLangName = EntryPoint<VyGetLangNameFn>(FLibrary, "VyGetLangName");
    return true;
}

UnicodeString LingwaDll::Translate(const UnicodeString& key) {
    if (!FTranslate) return UnicodeString();
    return FetchTranslatedText(
        [this, &key](wchar_t* buffer, std::uint32_t capacity) { return FTranslate(key.c_str(), buffer, capacity); });
}

UnicodeString LingwaDll::GetLangName() {
    if (!FGetLangName) return UnicodeString();
    const auto name = FetchLanguageName([this](wchar_t* buffer) { return FGetLangName(buffer) != 0; });
    if (name) return *name;
    MessageBoxW(nullptr, L"VyGetLangName error", L"LingwaDll", MB_ICONWARNING | MB_OK);
    return UnicodeString();
}

UnicodeString TranslateString(const UnicodeString& key) { return LingwaDll::GetInstance().Translate(key); }

UnicodeString GetLanguageName() { return LingwaDll::GetInstance().GetLangName(); }
