#pragma once
// The exports of VyACPINotify.dll, by name and by ordinal 1, 2, 3, with no arguments.
#include <windows.h>

extern "C" {
BOOLEAN WINAPI InitACPIInterface();   // 1: TRUE when the device was opened
int WINAPI InitNotifyThread();        // 2: 0 when the notify thread was started, 1 otherwise
void WINAPI TerminateNotifyThread();  // 3: asks the notify thread to stop; does not wait
}

using InitACPIInterfaceFn = BOOLEAN(WINAPI*)();
using InitNotifyThreadFn = int(WINAPI*)();
using TerminateNotifyThreadFn = void(WINAPI*)();
