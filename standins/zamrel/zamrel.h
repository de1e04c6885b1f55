#pragma once
// zamrel.dll, the keyboard-hook stand-in. A program loads it at run time and looks
// the four entry points up by name.

#include <windows.h>

extern "C" {

// Installs the low-level keyboard hook on the calling thread, which must pump
// messages; TRUE when it is in place (also when it already was).
BOOL WINAPI InitKeyboardHook();

// Removes the hook; the combinations stay registered.
void WINAPI UninstallZamrel();

// Registers a combination: when virtualKey goes down while exactly the modifiers
// (Alt 0x01, Ctrl 0x04, Shift 0x10) are held, message is posted to window with
// wParam and lParam 0. flag is 1. A combination for the same window and message
// replaces the earlier one. FALSE for a handle that is no window, a key outside
// 1..0xFE, a modifier key, or other modifier bits.
BOOL WINAPI SetHotKey(HWND window, UINT message, UINT virtualKey, BYTE flag, BYTE modifiers);

// Forgets every registered combination.
void WINAPI ClearHotKey();

}  // extern "C"

using InitKeyboardHookFn = BOOL(WINAPI*)();
using UninstallZamrelFn = void(WINAPI*)();
using SetHotKeyFn = BOOL(WINAPI*)(HWND, UINT, UINT, BYTE, BYTE);
using ClearHotKeyFn = void(WINAPI*)();
