// The yardstick of the start-up benchmark: a minimal Win32 program that makes a
// hidden window, adds a tray icon for it and runs its message loop. Its caption
// becomes "ready" once the icon is added; WM_CLOSE ends it.
#include <windows.h>

#include <shellapi.h>

namespace {

LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CLOSE) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, msg, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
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
