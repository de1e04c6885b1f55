#pragma once
// The window that the service stand-in notifies, shared between the service and
// the device stand-in of one process through a small named section. The name
// holds the process id, so that processes (tests run side by side) stay apart.

#include <windows.h>

#include <cstdint>

namespace simlog {

// Any number serves; the program recognises a notification by its LParam.
constexpr UINT kNotifyMessage = WM_APP + 0x100;
constexpr std::uint32_t kNotifyLParam = 0xA0020001;

// Makes the window the one to notify in this process; false when the section
// cannot be made.
bool PublishNotifyWindow(HWND window);

// The window last published in this process, or null when there is none.
HWND FindNotifyWindow();

}  // namespace simlog
