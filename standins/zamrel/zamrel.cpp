// The keyboard-hook stand-in: a real low-level keyboard hook that posts the
// registered message to the registered window when a combination is pressed.
//
// The hook runs on a thread of its own with its own message loop: a low-level
// hook that does not answer in time is removed by the system, and the program's
// thread sleeps for hundreds of milliseconds at a time.

#include "zamrel.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>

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
    simlog::KernelHandle stop;   // set to end the hook's thread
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

struct HookRemover {
    void operator()(HHOOK hook) const { UnhookWindowsHookEx(hook); }
};
using HookHandle = std::unique_ptr<std::remove_pointer_t<HHOOK>, HookRemover>;

// How long UninstallZamrel waits for the hook's thread to end; it ends within
// milliseconds unless something holds it.
constexpr DWORD kStopWaitMs = 5000;
// The longest a test may hold the thread before its loop (DRAVO_SIM_HOOK_HOLD).
constexpr DWORD kHoldMs = 30000;

// What the starter hands the hook's thread; it lives on the starter's stack until
// ready is set.
struct ThreadStart {
    HMODULE module;   // a reference on this library, which the thread gives back as it ends
    HANDLE stop;      // the thread's own handle of its stop event, which it closes as it ends
    HANDLE ready;
    bool installed;
};

// The event that DRAVO_SIM_HOOK_HOLD names, when a test has set it: the thread
// waits for it before its loop, so that a test can ask for the stop before then.
simlog::KernelHandle HoldForTests() noexcept {
    try {
        const std::optional<std::wstring> name = simlog::ReadEnvironment(simlog::kEnvHookHold);
        if (!name || name->empty()) return nullptr;
        return simlog::KernelHandle(OpenEventW(SYNCHRONIZE, FALSE, name->c_str()));
    } catch (...) {
        return nullptr;   // the starter waits for ready: nothing may end the thread before it
    }
}

// Pumps the thread's messages, through which the system calls the hook, until the
// stop event is set. The stop is an event rather than a posted message, which
// could fail to arrive: the event is seen however early it was set.
void RunUntilStopped(HANDLE stop) {
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        if (MsgWaitForMultipleObjects(1, &stop, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0 + 1) return;
    }
}

void RunHook(ThreadStart& start) {
    const simlog::KernelHandle stop(start.stop);
    const simlog::KernelHandle hold = HoldForTests();
    const HookHandle hook(SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHookProc, start.module, 0));
    // The system calls the hook through the thread's message queue: it exists
    // before InitKeyboardHook answers, even while a test holds the thread.
    MSG msg;
    PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    start.installed = hook != nullptr;
    SetEvent(start.ready);   // start belongs to the starter again from here
    if (!hook) return;
    if (hold) WaitForSingleObject(hold.get(), kHoldMs);
    RunUntilStopped(stop.get());
}

// The thread holds its own reference on the library from start to end, so that
// freeing the library while the hook is in place cannot unmap the code under it:
// the library then stays until UninstallZamrel or the end of the process. It ends
// through FreeLibraryAndExitThread, which runs no code of the library after the
// reference is given back.
DWORD WINAPI HookThread(void* parameter) {
    ThreadStart& start = *static_cast<ThreadStart*>(parameter);
    const HMODULE module = start.module;
    RunHook(start);
    FreeLibraryAndExitThread(module, 0);
}

simlog::KernelHandle DuplicateOf(HANDLE handle) {
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return nullptr;
    return simlog::KernelHandle(copy);
}

bool StartHookThread(Library& library) {
    std::lock_guard<std::mutex> guard(library.control);
    if (library.thread) return true;
    simlog::KernelHandle ready(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    simlog::KernelHandle stop(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!ready || !stop) return false;
    simlog::KernelHandle threadsStop = DuplicateOf(stop.get());
    if (!threadsStop) return false;
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&__ImageBase), &self))
        return false;
    simlog::ModuleHandle reference(self);
    ThreadStart start{reference.get(), threadsStop.get(), ready.get(), false};
    simlog::KernelHandle thread(CreateThread(nullptr, 0, HookThread, &start, 0, nullptr));
    if (!thread) return false;
    reference.release();     // the thread's now,
    threadsStop.release();   // and so is this
    WaitForSingleObject(ready.get(), INFINITE);
    if (!start.installed) {
        WaitForSingleObject(thread.get(), INFINITE);
        return false;
    }
    library.thread = std::move(thread);
    library.stop = std::move(stop);
    return true;
}

// Waits for the thread, which needs the loader lock to end: never call this from
// DllMain. A thread that has not ended within kStopWaitMs is left to end on its
// own: its stop is set, and it holds its own reference on the library.
void StopHookThread(Library& library) {
    std::lock_guard<std::mutex> guard(library.control);
    if (!library.thread) return;
    SetEvent(library.stop.get());
    WaitForSingleObject(library.thread.get(), kStopWaitMs);
    library.thread.reset();
    library.stop.reset();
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
