// The keyboard-hook stand-in: a real low-level keyboard hook that posts the
// registered message to the registered window when a combination is pressed.
//
// The hook runs on a thread of its own with its own message loop: a low-level
// hook that does not answer in time is removed by the system, and the program's
// thread sleeps for hundreds of milliseconds at a time.

#include "zamrel.h"

#include <cstdint>
#include <mutex>

#include "SimHandles.h"
#include "SimLog.h"
#include "zamrel_logic.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;   // this DLL's own module

namespace {

constexpr char kLibrary[] = "zamrel";

struct Library {
    std::mutex lock;   // the watcher, between the hook's thread and the callers'
    zamrel::KeyboardWatcher watcher;

    std::mutex control;   // the hook's thread, between InitKeyboardHook and UninstallZamrel
    simlog::KernelHandle thread;
    DWORD threadId = 0;
};

Library& TheLibrary() {
    static Library library;
    return library;
}

void Deliver(const zamrel::HotKey& hotKey) {
    HWND window = reinterpret_cast<HWND>(hotKey.window);
    const bool posted = PostMessageW(window, hotKey.message, 0, 0) != FALSE;
    simlog::Log(kLibrary, "Deliver",
                {simlog::Hex("window", hotKey.window), simlog::Hex("message", hotKey.message),
                 simlog::Hex("key", hotKey.virtualKey), simlog::Hex("modifiers", hotKey.modifiers)},
                {simlog::Dec("posted", posted ? 1 : 0)});
}

// As the system has them now: an event that the hook never saw (a key released
// while the hook was away, or before it came) cannot leave a modifier held.
std::uint8_t HeldModifiers() {
    std::uint8_t held = 0;
    if (GetAsyncKeyState(VK_SHIFT) < 0) held |= zamrel::kModifierShift;
    if (GetAsyncKeyState(VK_CONTROL) < 0) held |= zamrel::kModifierCtrl;
    if (GetAsyncKeyState(VK_MENU) < 0) held |= zamrel::kModifierAlt;
    return held;
}

void KeyEvent(WPARAM message, const KBDLLHOOKSTRUCT& key) {
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
    if (!down && !up) return;
    const std::uint8_t held = down ? HeldModifiers() : 0;
    Library& library = TheLibrary();
    std::vector<zamrel::HotKey> due;
    {
        std::lock_guard<std::mutex> guard(library.lock);
        due = library.watcher.KeyEvent(key.vkCode, down, held);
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

// What the starter hands the hook's thread; it lives on the starter's stack until
// ready is set.
struct ThreadStart {
    HMODULE module;   // a reference on this library, which the thread gives back as it ends
    HANDLE ready;
    bool installed;
};

// The thread holds its own reference on the library from start to end, so that
// freeing the library while the hook is in place cannot unmap the code under it:
// the library then stays until UninstallZamrel or the end of the process. It ends
// through FreeLibraryAndExitThread, which runs no code of the library after the
// reference is given back.
DWORD WINAPI HookThread(void* parameter) {
    ThreadStart& start = *static_cast<ThreadStart*>(parameter);
    const HMODULE module = start.module;
    const HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHookProc, module, 0);
    MSG msg;
    PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);   // the queue exists before the stop can be posted
    start.installed = hook != nullptr;
    SetEvent(start.ready);
    if (hook) {
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);   // until WM_QUIT
        UnhookWindowsHookEx(hook);
    }
    FreeLibraryAndExitThread(module, 0);
}

bool StartHookThread(Library& library) {
    std::lock_guard<std::mutex> guard(library.control);
    if (library.thread) return true;
    simlog::KernelHandle ready(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!ready) return false;
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&__ImageBase), &self))
        return false;
    simlog::ModuleHandle reference(self);
    ThreadStart start{reference.get(), ready.get(), false};
    DWORD id = 0;
    simlog::KernelHandle thread(CreateThread(nullptr, 0, HookThread, &start, 0, &id));
    if (!thread) return false;
    reference.release();   // the thread's now
    WaitForSingleObject(ready.get(), INFINITE);
    if (!start.installed) {
        WaitForSingleObject(thread.get(), INFINITE);
        return false;
    }
    library.thread = std::move(thread);
    library.threadId = id;
    return true;
}

// Waits for the thread, which needs the loader lock to end: never call this from DllMain.
void StopHookThread(Library& library) {
    std::lock_guard<std::mutex> guard(library.control);
    if (!library.thread) return;
    PostThreadMessageW(library.threadId, WM_QUIT, 0, 0);
    WaitForSingleObject(library.thread.get(), INFINITE);
    library.thread.reset();
    library.threadId = 0;
}

}  // namespace

extern "C" {

BOOLEAN WINAPI InitKeyboardHook() {
    try {
        const bool installed = StartHookThread(TheLibrary());
        simlog::Log(kLibrary, "InitKeyboardHook", {}, {simlog::Dec("result", installed ? 1 : 0)});
        return installed ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

void WINAPI UninstallZamrel() {
    try {
        StopHookThread(TheLibrary());
        simlog::Log(kLibrary, "UninstallZamrel", {});
    } catch (...) {
    }
}

BOOLEAN WINAPI SetHotKey(HWND window, UINT message, UINT virtualKey, BYTE flag, BYTE modifiers) {
    try {
        bool registered = false;
        if (IsWindow(window)) {
            Library& library = TheLibrary();
            std::lock_guard<std::mutex> guard(library.lock);
            registered = library.watcher.SetHotKey({reinterpret_cast<std::uintptr_t>(window), message, virtualKey,
                                                    modifiers});
        }
        simlog::Log(kLibrary, "SetHotKey",
                    {simlog::Hex("window", reinterpret_cast<std::uintptr_t>(window)), simlog::Hex("message", message),
                     simlog::Hex("key", virtualKey), simlog::Hex("flag", flag), simlog::Hex("modifiers", modifiers)},
                    {simlog::Dec("result", registered ? 1 : 0)});
        return registered ? 1 : 0;
    } catch (...) {
        return 0;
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
