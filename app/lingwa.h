#pragma once
// The binding of the language library Lingwa.dll beside the program, and the two
// functions through which the program asks it for texts.
#include "Win32.h"

#include "Lingwa.h"
#include "Types.h"

// One binding a process, made and loaded on first use and kept. A missing
// library or entry point gives empty texts and an empty language name. A library
// once loaded is never released, not even when the binding goes.
class LingwaDll {
public:
    static LingwaDll& GetInstance();

    LingwaDll();
    virtual ~LingwaDll() = default;
    LingwaDll(const LingwaDll&) = delete;
    LingwaDll& operator=(const LingwaDll&) = delete;

    // The program folder and "Lingwa.dll".
    virtual UnicodeString GetLibraryPath();
    // True when the library was loaded; a second call binds afresh, and the
    // library bound before stays loaded.
    bool Load();
    UnicodeString Translate(const UnicodeString& key);
    // Empty when there is none; a library that reports none also gets the
    // warning box "VyGetLangName error".
    UnicodeString GetLangName();

private:
    VyTranslateStrFn FTranslate = nullptr;
    VyGetLangNameFn FGetLangName = nullptr;
    HMODULE FLibrary = nullptr;
};

UnicodeString TranslateString(const UnicodeString& key);
UnicodeString GetLanguageName();
