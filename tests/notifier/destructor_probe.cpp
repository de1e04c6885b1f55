// A DLL linked as VyACPINotify.dll is, without a runtime, with a function marked
// to run when the DLL is unloaded: the compiler lists it in .dtors, which the link
// keeps, and only a runtime would call it. The check that runs after the link of a
// DLL marked to run without a runtime must refuse it (see CMakeLists.txt here).
#include <windows.h>

namespace {

DWORD g_unloadedAt;

__attribute__((destructor)) void StampUnloadTime() { g_unloadedAt = GetTickCount(); }

}  // namespace

extern "C" BOOL WINAPI ProbeStartup(HINSTANCE, DWORD, LPVOID) { return TRUE; }
