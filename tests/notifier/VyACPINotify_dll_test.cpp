// The built VyACPINotify.dll, loaded as its client loads it, on a system without the driver.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Handles.h"
#include "VyACPINotify.h"

namespace {

// The DLL is taken from the directory of the test executable, not found by the loader's search.
// The substring keeps the last separator; if there were none, npos + 1 wraps to 0 and the bare
// file name would remain.
std::wstring DllPath() {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring path(exe);
    return path.substr(0, path.find_last_of(L"\\/") + 1) + L"VyACPINotify.dll";
}

// DestroyWindow works only on the thread that created the window, so a receiver has to be
// destroyed on the thread that built it.
struct WindowDeleter {
    void operator()(HWND window) const { DestroyWindow(window); }
};
using WindowHandle = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDeleter>;

struct Broadcast {
    WPARAM wParam;
    LPARAM lParam;
};

// A hidden top-level window, as any receiver of the broadcast has, that records
// the broadcast messages it gets.
class BroadcastReceiver {
public:
    // Windows gives the same number for the same string throughout a session, which is how this
    // window can recognise a message registered elsewhere under that name.
    BroadcastReceiver() : FMessage(RegisterWindowMessageA("VYRA_MIRELON_BROADCAST_MESSAGE")) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"BroadcastReceiverTest";
        // The result is not checked: if the class is still registered from an earlier receiver,
        // this call fails but the window can still be created. A real failure shows as a null
        // window in Ready().
        RegisterClassW(&wc);
        FWindow.reset(CreateWindowExW(0, wc.lpszClassName, L"receiver", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                      nullptr, wc.hInstance, nullptr));
    }

    bool Ready() const { return FMessage != 0 && FWindow != nullptr; }

    // Pumps this thread's messages for the given time, keeping the broadcasts that reached the window.
    std::vector<Broadcast> Collect(DWORD ms, std::size_t stopAfter = SIZE_MAX) {
        std::vector<Broadcast> got;
        const ULONGLONG end = GetTickCount64() + ms;
        // The limit is checked between drains of the queue, so the result can hold more than
        // stopAfter entries. That lets a test notice a surplus broadcast.
        while (GetTickCount64() < end && got.size() < stopAfter) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                // A broadcast is posted to each top-level window, so the thread's queue may hold
                // copies for other windows; the handle check counts just this one's.
                if (msg.message == FMessage && msg.hwnd == FWindow.get()) got.push_back({msg.wParam, msg.lParam});
                DispatchMessageW(&msg);
            }
            // Sleeps until input arrives, but at most 20 ms, so the loop neither spins nor
            // overruns its deadline by much.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
        return got;
    }

private:
    UINT FMessage;
    WindowHandle FWindow;
};

}  // namespace

TEST(VyACPINotifyDll, ExportsEachFunctionByNameAndByOrdinal) {
    const LibraryHandle module(LoadLibraryW(DllPath().c_str()));
    ASSERT_NE(module, nullptr);
    const struct { const char* name; WORD ordinal; } exports[] = {
        {"InitACPIInterface", 1}, {"InitNotifyThread", 2}, {"TerminateNotifyThread", 3}};
    for (const auto& e : exports) {
        FARPROC byName = GetProcAddress(module.get(), e.name);
        EXPECT_NE(byName, nullptr) << e.name;
        // MAKEINTRESOURCEA passes the ordinal in place of a name pointer. Equal addresses show
        // that both lookups reach the same function.
        EXPECT_EQ(byName, GetProcAddress(module.get(), MAKEINTRESOURCEA(e.ordinal))) << e.name;
    }
}

// The whole life of the library in one process, as a client uses it: each export once.
TEST(VyACPINotifyDll, BroadcastsEachNotificationUntilTerminated) {
    BroadcastReceiver receiver;
    ASSERT_TRUE(receiver.Ready());

    const std::wstring path = DllPath();
    LibraryHandle module(LoadLibraryW(path.c_str()));
    ASSERT_NE(module, nullptr);
    auto initInterface = EntryPoint<InitACPIInterfaceFn>(module.get(), "InitACPIInterface");
    auto initThread = EntryPoint<InitNotifyThreadFn>(module.get(), "InitNotifyThread");
    auto terminate = EntryPoint<TerminateNotifyThreadFn>(module.get(), "TerminateNotifyThread");
    ASSERT_TRUE(initInterface && initThread && terminate);

    EXPECT_FALSE(initInterface()) << "there is no ACPI driver here";
    ASSERT_EQ(initThread(), 0);

    // Opening by name succeeds only if initThread has created the event. This handle also keeps
    // the event alive, so it can still be set after the thread has ended.
    KernelHandle event(OpenEventA(EVENT_MODIFY_STATE, FALSE, "VYRAACPI EVENT"));
    ASSERT_NE(event, nullptr);

    SetEvent(event.get());
    std::vector<Broadcast> got = receiver.Collect(3000, 1);
    ASSERT_EQ(got.size(), 1u) << "no broadcast after the event was set";
    EXPECT_EQ(got[0].wParam, 0x2255u);
    EXPECT_EQ(got[0].lParam, 0xEC);
    // 1200 ms is longer than the thread's one-second wait, so a repeat on the next round would be
    // seen.
    EXPECT_TRUE(receiver.Collect(1200).empty()) << "one signal, one broadcast";

    // The thread holds its own reference, so the client may unload at once.
    terminate();
    // From here on the three function pointers must not be called, since the module may disappear
    // at any moment.
    module.reset();
    // GetModuleHandleW adds no reference, so asking does not itself keep the DLL loaded.
    EXPECT_NE(GetModuleHandleW(path.c_str()), nullptr) << "unloaded while its thread still waits";

    const ULONGLONG stopped = GetTickCount64();
    while (GetModuleHandleW(path.c_str()) != nullptr && GetTickCount64() - stopped < 3000) Sleep(20);
    EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr) << "the notify thread did not end";
    EXPECT_LT(GetTickCount64() - stopped, 2000u) << "the thread ends after its current wait";

    SetEvent(event.get());
    EXPECT_TRUE(receiver.Collect(1200).empty()) << "nothing after the thread ended";
}
