// A DLL linked as VyACPINotify.dll is, without a runtime, that holds a pointer to
// one of its functions in the section PROBE_SECTION, where a runtime looks for
// functions to call at load or at exit: the check that runs after the link of a
// DLL marked to run without a runtime must refuse it (see CMakeLists.txt here).
#include <windows.h>

namespace {

DWORD g_loadedAt;

void StampLoadTime() { g_loadedAt = GetTickCount(); }

}  // namespace

__attribute__((section(PROBE_SECTION))) void (*g_atLoad)() = StampLoadTime;

// Reads the pointer so that the link keeps its section, which it would otherwise
// drop as unreferenced (as it keeps a .CRT$X* section anyway).
extern "C" BOOL WINAPI ProbeStartup(HINSTANCE, DWORD, LPVOID) { return g_atLoad != nullptr ? TRUE : FALSE; }
