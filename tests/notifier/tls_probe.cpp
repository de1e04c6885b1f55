// A DLL linked as VyACPINotify.dll is, without a runtime, that has a TLS
// directory: the linker makes one for any DLL that defines _tls_used, as a
// runtime's thread-local storage support does. The check that runs after the link
// of a DLL marked to run without a runtime must refuse it (see CMakeLists.txt here).
#include <windows.h>

extern "C" {
ULONG _tls_index;
extern const IMAGE_TLS_DIRECTORY _tls_used;
}

const IMAGE_TLS_DIRECTORY _tls_used = {0, 0, reinterpret_cast<ULONG_PTR>(&_tls_index), 0, 0, {0}};

extern "C" BOOL WINAPI ProbeStartup(HINSTANCE, DWORD, LPVOID) { return TRUE; }
