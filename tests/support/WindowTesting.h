#pragma once
// Helpers for tests with real windows: a message pump, mouse messages at client
// points, real input through SendInput, and pixels read back from a window.
#include "Win32.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "Controls.h"

namespace wintest {

// Handles the thread's messages until done() or the time is up; false on time-out.
inline bool PumpUntil(const std::function<bool()>& done, int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    MSG msg{};
    for (;;) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done && done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

inline void Pump(int milliseconds) { PumpUntil(nullptr, milliseconds); }

inline LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// A press and a release of the left button, posted at client points of a window.
inline void PostLeftClick(HWND window, TPoint down, TPoint up) {
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(down.X, down.Y));
    PostMessageW(window, WM_LBUTTONUP, 0, At(up.X, up.Y));
    Pump(30);
}

inline void SendMouse(DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}

// The colour of a client pixel of a window as shown, 0x00BBGGRR.
inline COLORREF ShownPixel(HWND window, int x, int y) {
    UpdateWindow(window);
    HDC dc = GetDC(window);
    const COLORREF color = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return color;
}

inline int Red(COLORREF c) { return GetRValue(c); }
inline int Green(COLORREF c) { return GetGValue(c); }
inline int Blue(COLORREF c) { return GetBValue(c); }

}  // namespace wintest
