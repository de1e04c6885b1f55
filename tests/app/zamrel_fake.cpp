// A keyboard-hook library for the binding's tests: it installs no hook, logs
// every call, refuses the Pause key, and is built in variants (see
// CMakeLists.txt). It says yes with a byte other than 1, as any non-zero byte
// counts as yes.
#include <windows.h>

#include <string>

#include "zamrel.h"

namespace {
std::string gCalls;
constexpr BOOLEAN kYes = 0x80;
}  // namespace

extern "C" {

__declspec(dllexport) BOOLEAN WINAPI InitKeyboardHook() {
    gCalls += "init;";
    return FAKE_INIT_SUCCEEDS ? kYes : 0;
}

__declspec(dllexport) void WINAPI UninstallZamrel() { gCalls += "uninstall;"; }

__declspec(dllexport) BOOLEAN WINAPI SetHotKey(HWND window, UINT message, UINT virtualKey, BYTE flag,
                                               BYTE modifiers) {
    gCalls += "set " + std::to_string(reinterpret_cast<UINT_PTR>(window)) + " " + std::to_string(message) + " " +
              std::to_string(virtualKey) + " " + std::to_string(flag) + " " + std::to_string(modifiers) + ";";
    return virtualKey != VK_PAUSE ? kYes : 0;
}

#if FAKE_HAS_CLEAR
__declspec(dllexport) void WINAPI ClearHotKey() { gCalls += "clear;"; }
#endif

// The calls since the library was loaded or the log last taken, and a fresh log.
__declspec(dllexport) const char* WINAPI FakeTakeCalls() {
    static std::string taken;
    taken.swap(gCalls);
    gCalls.clear();
    return taken.c_str();
}

}  // extern "C"
