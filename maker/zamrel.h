#pragma once
// zamrel.dll, the maker's keyboard-hook library. A program loads it at run time
// and looks the four entry points up by these names. A yes-or-no result is one
// byte: 0 for no, any other value for yes.

#include <windows.h>

extern "C" {

// Installs the keyboard hook; yes when it is in place.
BOOLEAN WINAPI InitKeyboardHook();

// Removes the hook.
void WINAPI UninstallZamrel();

// Registers a combination: when virtualKey is pressed with exactly the modifiers
// (Alt 0x01, Ctrl 0x04, Shift 0x10), message is delivered to window. flag is 1.
// Yes when the combination is registered.
BOOLEAN WINAPI SetHotKey(HWND window, UINT message, UINT virtualKey, BYTE flag, BYTE modifiers);

// Forgets every registered combination.
void WINAPI ClearHotKey();

}  // extern "C"

using InitKeyboardHookFn = decltype(&InitKeyboardHook);
using UninstallZamrelFn = decltype(&UninstallZamrel);
using SetHotKeyFn = decltype(&SetHotKey);
using ClearHotKeyFn = decltype(&ClearHotKey);
