#pragma once
// vyraservice.dll, the service stand-in.

#include <windows.h>

extern "C" {

// Subscribes the window to the device's notifications: after a change of the
// keyboard routing it receives a posted message whose LParam is 0xA0020001.
// Non-zero when accepted; 0 for a null identifier or a handle that is no window,
// and for as many attempts as DRAVO_SIM_REFUSE says. The last window accepted
// is the one notified.
int WINAPI VySysSvr_RegisterNotify(HWND window, const wchar_t* id);

}  // extern "C"
