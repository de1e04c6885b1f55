#pragma once
// The binding of the language library Lingwa.dll beside the program, and the two
// functions through which the program asks it for texts.
#include "Win32.h"

#include <cstdint>
#include <memory>
#include <type_traits>

#include "Types.h"

// One binding a process, made and loaded on first use and kept. A missing
// library or entry point gives empty texts and an empty language name.
class LingwaDll {
public:
    static LingwaDll& GetInstance();

    LingwaDll();
    virtual ~LingwaDll() = default;
    LingwaDll(const LingwaDll&) = delete;
    LingwaDll& operator=(const LingwaDll&) = delete;

    // The program folder and "Lingwa.dll".
    virtual UnicodeString GetLibraryPath();
    // True when the library was loaded; a second call binds afresh.
    bool Load();
    UnicodeString Translate(const UnicodeString& key);
    // Empty when there is none; a library that reports none also gets the
    // warning box "VyGetLangName error".
    UnicodeString GetLangName();

private:
    using VyTranslateStrFn = std::uint32_t(__stdcall*)(const wchar_t* key, wchar_t* buffer, std::uint32_t capacity);
    using VyGetLangNameFn = bool(__stdcall*)(wchar_t* buffer);   // a one-byte boolean
    struct LibraryReleaser {
        void operator()(HMODULE module) const { FreeLibrary(module); }
    };

    VyTranslateStrFn FTranslate = nullptr;
    VyGetLangNameFn FGetLangName = nullptr;
    std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryReleaser> FLibrary;
};

UnicodeString TranslateString(const UnicodeString& key);
UnicodeString GetLanguageName();
