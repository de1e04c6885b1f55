#pragma once
// vyraservice.dll, the maker's system-service client. A program links it through
// libvyraservice.a (target vyraservice_import).

#include <windows.h>

extern "C" {

// Subscribes the window to the device's notifications, which then arrive as
// messages whose LParam is 0xA0020001. Non-zero when the service accepted it.
int WINAPI VySysSvr_RegisterNotify(HWND window, const wchar_t* id);

}  // extern "C"
