// A DLL linked as VyACPINotify.dll is, without a runtime and marked to link only
// kernel32, that calls a function of user32: the check that runs after its link
// must refuse the import (see CMakeLists.txt here).
#include <windows.h>

extern "C" BOOL WINAPI ProbeStartup(HINSTANCE, DWORD, LPVOID) { return MessageBeep(MB_OK); }
