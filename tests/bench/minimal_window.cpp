// The yardsticks of the start-up benchmark: a minimal Win32 program that makes a
// hidden window, adds a tray icon for it and runs its message loop. Given
// --hook-thread, it first starts a thread that keeps a low-level keyboard hook and
// runs a message loop of its own, as a tray program with hot keys must (a low-level
// hook on a thread that is slow to answer is removed by the system). Its caption
// becomes "ready" once the icon is added; WM_CLOSE ends it. For trying the
// benchmark's retry of a start that fails: when DRAVO_BENCH_FAIL_ONCE names a file
// that exists, the program removes it and ends at once with status 3.
#include <windows.h>

#include <shellapi.h>

#include <cstring>
#include <memory>
#include <type_traits>

#include "Handles.h"

namespace {

struct HookRemover {
    void operator()(HHOOK hook) const { UnhookWindowsHookEx(hook); }
};
using HookHandle = std::unique_ptr<std::remove_pointer_t<HHOOK>, HookRemover>;

LRESULT CALLBACK PassKeyOn(int code, WPARAM wParam, LPARAM lParam) {
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

DWORD WINAPI KeepHook(void* ready) {
    const HookHandle hook(SetWindowsHookExW(WH_KEYBOARD_LL, PassKeyOn, GetModuleHandleW(nullptr), 0));
    MSG msg;
    PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);   // the queue exists before WM_QUIT is posted
    SetEvent(ready);
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}

// The hook's thread from start to end: it runs once its hook is in place, and ends
// with this object.
class HookThread {
public:
    HookThread() {
        const KernelHandle ready(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!ready) return;
        FThread.reset(CreateThread(nullptr, 0, KeepHook, ready.get(), 0, &FId));
        if (FThread) WaitForSingleObject(ready.get(), INFINITE);
    }
    ~HookThread() {
        if (!FThread) return;
        PostThreadMessageW(FId, WM_QUIT, 0, 0);
        WaitForSingleObject(FThread.get(), 5000);
    }
    HookThread(const HookThread&) = delete;
    HookThread& operator=(const HookThread&) = delete;

private:
    KernelHandle FThread;
    DWORD FId = 0;
};

LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CLOSE) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, msg, wParam, lParam);
}

int RunTrayWindow(HINSTANCE instance) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"DravoBenchMinimal";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, L"DravoBenchMinimal", L"starting", WS_POPUP, 0, 0, 391, 270, nullptr, nullptr,
                                  instance, nullptr);
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = window;
    icon.uID = 1;
    icon.uFlags = NIF_ICON | NIF_MESSAGE;
    icon.uCallbackMessage = WM_APP;
    icon.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));
    Shell_NotifyIconW(NIM_ADD, &icon);
    SetWindowTextW(window, L"ready");
    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    Shell_NotifyIconW(NIM_DELETE, &icon);
    DestroyWindow(window);
    return 0;
}

// True once for the file that DRAVO_BENCH_FAIL_ONCE names: the start that removes it.
bool FailThisStart() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"DRAVO_BENCH_FAIL_ONCE", path, MAX_PATH);
    return length > 0 && length < MAX_PATH && DeleteFileW(path);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    if (FailThisStart()) return 3;
    if (std::strcmp(commandLine, "--hook-thread") != 0) return RunTrayWindow(instance);
    const HookThread hook;
    return RunTrayWindow(instance);
}
