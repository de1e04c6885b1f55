#pragma once
// Lingwa.dll, the multi-language stand-in. A program loads it at run time and
// looks the two entry points up by name.

#include <windows.h>

extern "C" {

// Writes the text of key, null-terminated, into buffer, cut to capacity - 1
// characters when longer, and answers the text's whole length. A key the
// library has no text for, or a null key, has the empty text.
DWORD WINAPI VyTranslateStr(const wchar_t* key, wchar_t* buffer, DWORD capacity);

// Writes the language's name, null-terminated, into buffer (50 characters) and
// answers TRUE; "English" unless DRAVO_SIM_LANG names another. FALSE, with an
// empty buffer, when DRAVO_SIM_LANG is set to nothing; FALSE for a null buffer.
BOOLEAN WINAPI VyGetLangName(wchar_t* buffer);

}  // extern "C"

using VyTranslateStrFn = DWORD(WINAPI*)(const wchar_t*, wchar_t*, DWORD);
using VyGetLangNameFn = BOOLEAN(WINAPI*)(wchar_t*);
