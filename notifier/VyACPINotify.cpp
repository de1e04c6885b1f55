// The notification library: opens the ACPI device, sends "INIT", and broadcasts a
// registered message to all top-level windows for each notification of the device.
// The logic is in VyACPINotify_logic; this file binds it to Win32. The library
// links no C or C++ runtime: its entry point is LibraryStartup below, and nothing
// here may throw.

#include <windows.h>

#include "Handles.h"
#include "VyACPINotify.h"
#include "VyACPINotify_logic.h"

using acpinotify::Handle;
using acpinotify::WaitResult;

extern "C" IMAGE_DOS_HEADER __ImageBase;   // this DLL's own module

namespace {

using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);

IsWow64ProcessFn ResolveIsWow64Process() {
    return EntryPoint<IsWow64ProcessFn>(GetModuleHandleA("kernel32"), "IsWow64Process");
}

std::uint32_t RegisterBroadcastMessage() { return RegisterWindowMessageA(acpinotify::kBroadcastMessageName); }

}  // namespace

// Set while the library is loaded, in this order, before DllMain runs (LibraryStartup).
IsWow64ProcessFn g_pfnIsWow64Process = nullptr;
acpinotify::NotifyGlobals g_globals;

namespace {

HMODULE ThisModule() { return reinterpret_cast<HMODULE>(&__ImageBase); }

// One more reference to this DLL, held by the notify thread, so that a client may
// unload the library while the thread still finishes its last wait.
LibraryHandle ReferenceThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       reinterpret_cast<LPCWSTR>(&__ImageBase), &module);
    return LibraryHandle(module);
}

DWORD WINAPI NotifyThreadStart(LPVOID event);

class Win32AcpiPlatform final : public acpinotify::AcpiPlatform {
public:
    bool QueryIsWow64(std::uint32_t& isWow64) override {
        if (!g_pfnIsWow64Process) return false;
        BOOL flag = FALSE;
        g_pfnIsWow64Process(GetCurrentProcess(), &flag);
        isWow64 = static_cast<std::uint32_t>(flag);
        return true;
    }

    Handle OpenDevice(const char* path) override {
        HANDLE device = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
        return device == INVALID_HANDLE_VALUE ? 0 : reinterpret_cast<Handle>(device);
    }

    bool DeviceRequest(Handle device, std::uint32_t code, const void* in, std::uint32_t inBytes, void* out,
                       std::uint32_t outBytes, std::uint32_t& bytesReturned) override {
        if (device == 0) return false;
        DWORD returned = 0;
        const BOOL ok = DeviceIoControl(AsHandle(device), code, const_cast<void*>(in), inBytes, out, outBytes,
                                        &returned, nullptr);
        bytesReturned = returned;
        return ok != FALSE;
    }

    void CloseHandle(Handle handle) override { ::CloseHandle(AsHandle(handle)); }

    Handle CreateNotifyEvent(const char* name) override {
        return reinterpret_cast<Handle>(CreateEventA(nullptr, FALSE, FALSE, name));
    }

    Handle StartNotifyThread(Handle event) override {
        LibraryHandle reference = ReferenceThisModule();
        if (!reference) return 0;
        HANDLE thread = CreateThread(nullptr, 0, NotifyThreadStart, AsHandle(event), 0, nullptr);
        if (!thread) return 0;
        reference.release();   // the thread gives it back when it leaves
        return reinterpret_cast<Handle>(thread);
    }

    WaitResult Wait(Handle event, std::uint32_t timeoutMs) override {
        switch (WaitForSingleObject(AsHandle(event), timeoutMs)) {
        case WAIT_OBJECT_0: return WaitResult::Signalled;
        case WAIT_TIMEOUT: return WaitResult::TimedOut;
        default: return WaitResult::Failed;
        }
    }

    void Pause(std::uint32_t ms) override { Sleep(ms); }

    void PostBroadcast(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
        PostMessageA(HWND_BROADCAST, message, wParam, lParam);
    }

private:
    static HANDLE AsHandle(Handle handle) { return reinterpret_cast<HANDLE>(handle); }
};

Win32AcpiPlatform g_platform;

DWORD WINAPI NotifyThreadStart(LPVOID event) {
    acpinotify::NotifyThreadProc(g_globals, g_platform, reinterpret_cast<Handle>(event));
    FreeLibraryAndExitThread(ThisModule(), 0);
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

// The entry point the linker names: without a runtime, nothing else runs the
// load-time initialisers before DllMain.
BOOL WINAPI LibraryStartup(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_pfnIsWow64Process = ResolveIsWow64Process();
        g_globals.g_uBroadcastMsg = RegisterBroadcastMessage();
    }
    return DllMain(instance, reason, reserved);
}

BOOLEAN WINAPI InitACPIInterface() { return acpinotify::InitACPIInterface(g_globals, g_platform) ? TRUE : FALSE; }

int WINAPI InitNotifyThread() { return acpinotify::InitNotifyThread(g_globals, g_platform); }

void WINAPI TerminateNotifyThread() { acpinotify::TerminateNotifyThread(g_globals); }

}  // extern "C"
