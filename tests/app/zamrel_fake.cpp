// A keyboard-hook library for the binding's tests, answering 4-byte booleans: it
// installs no hook, logs every call, refuses the Pause key, and is built in
// variants (see CMakeLists.txt).
#include <windows.h>

#include <string>

namespace {
std::string gCalls;
}

extern "C" {

__declspec(dllexport) BOOL __stdcall InitKeyboardHook() {
    gCalls += "init;";
    return FAKE_INIT_RESULT ? TRUE : FALSE;
}

__declspec(dllexport) void __stdcall UninstallZamrel() { gCalls += "uninstall;"; }

__declspec(dllexport) BOOL __stdcall SetHotKey(HWND window, UINT message, UINT virtualKey, BYTE value,
                                               BYTE modifierBits) {
    gCalls += "set " + std::to_string(reinterpret_cast<UINT_PTR>(window)) + " " + std::to_string(message) + " " +
              std::to_string(virtualKey) + " " + std::to_string(value) + " " + std::to_string(modifierBits) + ";";
    return virtualKey != VK_PAUSE ? TRUE : FALSE;
}

#if FAKE_HAS_CLEAR
__declspec(dllexport) void __stdcall ClearHotKey() { gCalls += "clear;"; }
#endif

__declspec(dllexport) const char* __stdcall FakeCalls() { return gCalls.c_str(); }

}  // extern "C"
