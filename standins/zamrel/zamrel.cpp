// The keyboard-hook stand-in: a real low-level keyboard hook that posts the
// registered message to the registered window when a combination is pressed.

#include "zamrel.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>

#include "SimLog.h"
#include "zamrel_keys.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;   // this DLL's own module

namespace {

constexpr char kLibrary[] = "zamrel";

struct HookRemover {
    void operator()(HHOOK hook) const { UnhookWindowsHookEx(hook); }
};
using HookHandle = std::unique_ptr<std::remove_pointer_t<HHOOK>, HookRemover>;

// The hook goes with the library: unloading the DLL removes it.
struct Library {
    std::mutex lock;
    zamrel::KeyboardWatcher watcher;
    HookHandle hook;
};

Library& TheLibrary() {
    static Library library;
    return library;
}

std::uint64_t HandleValue(HWND window) { return reinterpret_cast<std::uintptr_t>(window); }

void Deliver(const zamrel::HotKey& hotKey) {
    HWND window = reinterpret_cast<HWND>(hotKey.window);
    const bool posted = PostMessageW(window, hotKey.message, 0, 0) != FALSE;
    simlog::Log(kLibrary, "Deliver",
                {simlog::Hex("window", hotKey.window), simlog::Hex("message", hotKey.message),
                 simlog::Hex("key", hotKey.virtualKey), simlog::Hex("modifiers", hotKey.modifiers)},
                {simlog::Dec("posted", posted ? 1 : 0)});
}

void KeyEvent(WPARAM message, const KBDLLHOOKSTRUCT& key) {
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
    if (!down && !up) return;
    Library& library = TheLibrary();
    std::vector<zamrel::HotKey> due;
    {
        std::lock_guard<std::mutex> guard(library.lock);
        due = library.watcher.KeyEvent(key.vkCode, down);
    }
    for (const zamrel::HotKey& hotKey : due) Deliver(hotKey);
}

LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        try {
            KeyEvent(wParam, *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam));
        } catch (...) {
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

extern "C" {

BOOL WINAPI InitKeyboardHook() {
    try {
        Library& library = TheLibrary();
        bool installed = false;
        {
            std::lock_guard<std::mutex> guard(library.lock);
            if (!library.hook) {
                library.hook.reset(SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHookProc,
                                                     reinterpret_cast<HINSTANCE>(&__ImageBase), 0));
            }
            installed = library.hook != nullptr;
        }
        simlog::Log(kLibrary, "InitKeyboardHook", {}, {simlog::Dec("result", installed ? 1 : 0)});
        return installed ? TRUE : FALSE;
    } catch (...) {
        return FALSE;
    }
}

void WINAPI UninstallZamrel() {
    try {
        Library& library = TheLibrary();
        {
            std::lock_guard<std::mutex> guard(library.lock);
            library.hook.reset();
        }
        simlog::Log(kLibrary, "UninstallZamrel", {});
    } catch (...) {
    }
}

BOOL WINAPI SetHotKey(HWND window, UINT message, UINT virtualKey, BYTE flag, BYTE modifiers) {
    try {
        bool registered = false;
        if (IsWindow(window)) {
            Library& library = TheLibrary();
            std::lock_guard<std::mutex> guard(library.lock);
            registered = library.watcher.SetHotKey({reinterpret_cast<std::uintptr_t>(window), message, virtualKey,
                                                    modifiers});
        }
        simlog::Log(kLibrary, "SetHotKey",
                    {simlog::Hex("window", HandleValue(window)), simlog::Hex("message", message),
                     simlog::Hex("key", virtualKey), simlog::Hex("flag", flag), simlog::Hex("modifiers", modifiers)},
                    {simlog::Dec("result", registered ? 1 : 0)});
        return registered ? TRUE : FALSE;
    } catch (...) {
        return FALSE;
    }
}

void WINAPI ClearHotKey() {
    try {
        Library& library = TheLibrary();
        {
            std::lock_guard<std::mutex> guard(library.lock);
            library.watcher.ClearHotKeys();
        }
        simlog::Log(kLibrary, "ClearHotKey", {});
    } catch (...) {
    }
}

}  // extern "C"
