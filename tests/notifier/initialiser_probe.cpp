// A DLL linked as VyACPINotify.dll is, without a runtime, that holds a global
// which needs a constructor: the check that runs after the link of a DLL marked
// to run without a runtime must refuse it (see CMakeLists.txt here).
#include <windows.h>

namespace {

struct LoadedAt {
    LoadedAt() : tick(GetTickCount()) {}
    DWORD tick;
};

}  // namespace

LoadedAt g_loadedAt;

extern "C" BOOL WINAPI ProbeStartup(HINSTANCE, DWORD, LPVOID) { return g_loadedAt.tick != 0 ? TRUE : FALSE; }
