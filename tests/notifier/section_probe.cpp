// A DLL linked as VyACPINotify.dll is, without a runtime, that holds a pointer to
// one of its functions in the section PROBE_SECTION, where a runtime looks for
// functions to call at load or at exit: the check that runs after the link of a
// DLL marked to run without a runtime must refuse it (see CMakeLists.txt here).
#include <windows.h>

namespace {

DWORD g_loadedAt;

void StampLoadTime() { g_loadedAt = GetTickCount(); }

}  // namespace

#ifndef PROBE_UNREFERENCED

__attribute__((section(PROBE_SECTION))) void (*g_atLoad)() = StampLoadTime;

// Reads the pointer so that the link keeps its section, which it would otherwise
// drop as unreferenced (as it keeps a .CRT$X* section anyway).
extern "C" BOOL WINAPI ProbeStartup(HINSTANCE, DWORD, LPVOID) { return g_atLoad != nullptr ? TRUE : FALSE; }

#else

// With PROBE_UNREFERENCED nothing refers to the pointer, not even the DLL's export
// table (it is not global), so the link drops its section as unused: the DLL holds
// no trace of the function that was meant to run, and the check must find it in
// what the link dropped.
namespace {

__attribute__((used, section(PROBE_SECTION))) void (*g_atLoad)() = StampLoadTime;

}  // namespace

extern "C" BOOL WINAPI ProbeStartup(HINSTANCE, DWORD, LPVOID) { return TRUE; }

#endif
