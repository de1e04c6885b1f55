#pragma once
// Lingwa.dll, the maker's multi-language library. A program loads it at run time
// and looks the two entry points up by these names.

#include <windows.h>

extern "C" {

// Writes the text of key in the current language, null-terminated, into buffer
// (capacity wide characters) and answers the text's length in characters.
DWORD WINAPI VyTranslateStr(const wchar_t* key, wchar_t* buffer, DWORD capacity);

// Writes the current language's name, null-terminated, into buffer (50 wide
// characters). A one-byte result: 0 when there is no name, any other value when
// the buffer holds one.
BOOLEAN WINAPI VyGetLangName(wchar_t* buffer);

}  // extern "C"

using VyTranslateStrFn = decltype(&VyTranslateStr);
using VyGetLangNameFn = decltype(&VyGetLangName);
