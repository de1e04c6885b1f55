// zamrel.dll loaded at run time, as the program loads it, with keys sent into a
// focused window of this process: the hook posts the registered message.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "SimTestSupport.h"
#include "zamrel.h"

namespace {

constexpr UINT kKeyboardSwitch = 0x8065;
constexpr UINT kDisplay = 0x8066;
constexpr BYTE kCtrl = 0x04;
constexpr BYTE kAlt = 0x01;
constexpr BYTE kShift = 0x10;

// A visible top-level window of this process with the keyboard focus: under Wine
// keys reach a hook only on their way to a Wine window.
simtest::WindowHandle MakeFocusedWindow() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ZamrelHookTestFocus";
    RegisterClassW(&wc);
    simtest::WindowHandle window(CreateWindowExW(0, wc.lpszClassName, L"focus", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                 100, 100, 200, 100, nullptr, nullptr, wc.hInstance, nullptr));
    if (window) {
        SetForegroundWindow(window.get());
        SetFocus(window.get());
        simtest::TakePosted(window.get(), 100);
    }
    return window;
}

INPUT Key(WORD virtualKey, bool down) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    return input;
}

// Presses the modifiers, taps the key, and lets everything go again.
void Press(const std::vector<WORD>& modifiers, WORD key) {
    std::vector<INPUT> inputs;
    for (WORD m : modifiers) inputs.push_back(Key(m, true));
    inputs.push_back(Key(key, true));
    inputs.push_back(Key(key, false));
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) inputs.push_back(Key(*m, false));
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

std::vector<UINT> MessagesWithin(HWND window, DWORD ms) {
    std::vector<UINT> messages;
    for (const simtest::Posted& p : simtest::TakePosted(window, ms)) messages.push_back(p.message);
    return messages;
}

std::set<DWORD> ThreadsOfThisProcess() {
    std::set<DWORD> ids;
    const simtest::KernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot.get(), &entry); more; more = Thread32Next(snapshot.get(), &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ids.insert(entry.th32ThreadID);
    return ids;
}

// The threads of this process that were not among those before.
std::vector<DWORD> ThreadsSince(const std::set<DWORD>& before) {
    std::vector<DWORD> added;
    for (DWORD id : ThreadsOfThisProcess())
        if (!before.count(id)) added.push_back(id);
    return added;
}

bool ThreadEnded(DWORD id) {
    const simtest::KernelHandle thread(OpenThread(SYNCHRONIZE, FALSE, id));
    return !thread || WaitForSingleObject(thread.get(), 0) == WAIT_OBJECT_0;
}

class ZamrelHook : public ::testing::Test {
protected:
    void SetUp() override {
        FModule.reset(LoadLibraryW(FPath.c_str()));
        ASSERT_NE(FModule, nullptr);
        FInit = simtest::EntryPoint<InitKeyboardHookFn>(FModule.get(), "InitKeyboardHook");
        FUninstall = simtest::EntryPoint<UninstallZamrelFn>(FModule.get(), "UninstallZamrel");
        FSetHotKey = simtest::EntryPoint<SetHotKeyFn>(FModule.get(), "SetHotKey");
        FClear = simtest::EntryPoint<ClearHotKeyFn>(FModule.get(), "ClearHotKey");
        ASSERT_TRUE(FInit && FUninstall && FSetHotKey && FClear);
        FFocus = MakeFocusedWindow();
        FTarget = simtest::MakeMessageWindow();
        ASSERT_TRUE(FFocus && FTarget);
    }

    // Leaves the library as a later test expects to find it.
    void TearDown() override {
        if (!FModule) return;
        FUninstall();
        FClear();
    }

    const std::wstring FPath = simtest::BesideThisProgram(L"zamrel.dll");
    simtest::ModuleHandle FModule;
    InitKeyboardHookFn FInit = nullptr;
    UninstallZamrelFn FUninstall = nullptr;
    SetHotKeyFn FSetHotKey = nullptr;
    ClearHotKeyFn FClear = nullptr;
    simtest::WindowHandle FFocus;
    simtest::WindowHandle FTarget;
};

}  // namespace

TEST_F(ZamrelHook, PostsTheMessageOfTheCombinationPressed) {
    simtest::TempLog log;
    ASSERT_TRUE(FInit());
    ASSERT_TRUE(FSetHotKey(FTarget.get(), kKeyboardSwitch, VK_OEM_5, 1, kCtrl));
    ASSERT_TRUE(FSetHotKey(FTarget.get(), kDisplay, VK_BACK, 1, kCtrl | kShift));

    Press({VK_CONTROL}, VK_OEM_5);
    EXPECT_EQ(MessagesWithin(FTarget.get(), 1000), std::vector<UINT>{kKeyboardSwitch});
    Press({VK_LCONTROL, VK_LSHIFT}, VK_BACK);
    EXPECT_EQ(MessagesWithin(FTarget.get(), 1000), std::vector<UINT>{kDisplay});

    const std::string window = simtest::HandleText(FTarget.get());
    EXPECT_EQ(log.LinesStartingWith("zamrel Deliver"),
              (std::vector<std::string>{
                  "zamrel Deliver window=" + window + " message=0x8065 key=0xDC modifiers=0x4 -> posted=1",
                  "zamrel Deliver window=" + window + " message=0x8066 key=0x8 modifiers=0x14 -> posted=1"}));
}

TEST_F(ZamrelHook, OtherCombinationsPostNothing) {
    ASSERT_TRUE(FInit());
    ASSERT_TRUE(FSetHotKey(FTarget.get(), kKeyboardSwitch, VK_OEM_5, 1, kCtrl));
    const std::vector<WORD> wrongModifiers[] = {{}, {VK_SHIFT}, {VK_MENU}, {VK_CONTROL, VK_MENU}};
    for (const std::vector<WORD>& modifiers : wrongModifiers) Press(modifiers, VK_OEM_5);
    Press({VK_CONTROL}, 'A');
    EXPECT_TRUE(MessagesWithin(FTarget.get(), 800).empty());
}

TEST_F(ZamrelHook, ClearingAndUninstallingStopTheMessages) {
    ASSERT_TRUE(FInit());
    ASSERT_TRUE(FSetHotKey(FTarget.get(), kDisplay, 'D', 1, kAlt));
    FClear();
    Press({VK_MENU}, 'D');
    EXPECT_TRUE(MessagesWithin(FTarget.get(), 800).empty()) << "cleared";

    ASSERT_TRUE(FSetHotKey(FTarget.get(), kDisplay, 'D', 1, kAlt));
    FUninstall();
    Press({VK_MENU}, 'D');
    EXPECT_TRUE(MessagesWithin(FTarget.get(), 800).empty()) << "uninstalled";

    ASSERT_TRUE(FInit()) << "installs again";
    Press({VK_MENU}, 'D');
    EXPECT_EQ(MessagesWithin(FTarget.get(), 1000), std::vector<UINT>{kDisplay});
}

TEST_F(ZamrelHook, RefusesWhatItCannotDeliver) {
    struct Case {
        HWND window;
        UINT key;
        BYTE modifiers;
    };
    const Case cases[] = {
        {nullptr, VK_OEM_5, kCtrl},
        {reinterpret_cast<HWND>(0x7FF0), VK_OEM_5, kCtrl},
        {FTarget.get(), 0, kCtrl},
        {FTarget.get(), 0x100, kCtrl},
        {FTarget.get(), VK_CONTROL, kCtrl},
        {FTarget.get(), VK_OEM_5, 0x02},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(FSetHotKey(c.window, kKeyboardSwitch, c.key, 1, c.modifiers))
            << "key " << c.key << ", modifiers " << int(c.modifiers);
}

// The hook answers on a thread of its own: the thread that installed it may sleep
// or block (as the program's does for hundreds of milliseconds at a time) while a
// key goes by, and the message still arrives.
TEST_F(ZamrelHook, TheHookAnswersWhileTheInstallingThreadIsBlocked) {
    ASSERT_TRUE(FInit());
    const simtest::KernelHandle receiverReady(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const simtest::KernelHandle go(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const simtest::KernelHandle arrived(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HWND receiver = nullptr;
    std::thread presser([&] {
        const simtest::WindowHandle window = simtest::MakeMessageWindow();
        receiver = window.get();
        SetEvent(receiverReady.get());
        if (WaitForSingleObject(go.get(), 5000) != WAIT_OBJECT_0) return;
        Press({VK_CONTROL}, VK_OEM_5);
        for (const simtest::Posted& p : simtest::TakePosted(window.get(), 3000, kKeyboardSwitch))
            if (p.message == kKeyboardSwitch) SetEvent(arrived.get());
    });
    WaitForSingleObject(receiverReady.get(), 5000);
    const bool registered = receiver && FSetHotKey(receiver, kKeyboardSwitch, VK_OEM_5, 1, kCtrl);
    SetEvent(go.get());
    const DWORD waited = WaitForSingleObject(arrived.get(), 3000);   // blocked: no message of this thread runs
    presser.join();
    ASSERT_TRUE(registered);
    EXPECT_EQ(waited, WAIT_OBJECT_0) << "the message did not arrive while the installing thread was blocked";
}

TEST_F(ZamrelHook, TheHookHasAThreadOfItsOwnUntilUninstalled) {
    const std::set<DWORD> before = ThreadsOfThisProcess();
    ASSERT_TRUE(FInit());
    const std::vector<DWORD> added = ThreadsSince(before);
    ASSERT_FALSE(added.empty()) << "no thread of its own";

    FUninstall();
    for (DWORD id : added) EXPECT_TRUE(ThreadEnded(id)) << "thread " << id << " still runs";
}

// Whether the system has the key down, as a hook that asks it (GetAsyncKeyState)
// finds it, within waitMs; this thread's messages are handled meanwhile.
bool KeyStateWithin(WORD virtualKey, bool down, DWORD waitMs) {
    const ULONGLONG end = GetTickCount64() + waitMs;
    for (;;) {
        if ((GetAsyncKeyState(virtualKey) < 0) == down) return true;
        if (GetTickCount64() >= end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
}

// UninstallZamrel asked while the hook's thread has not reached its loop yet
// (held there through DRAVO_SIM_HOOK_HOLD): it returns, after a bounded wait, and
// the thread ends on its own once it can go on, without a further call.
TEST_F(ZamrelHook, AStopAskedBeforeTheHooksLoopRunsEndsItsThread) {
    const std::wstring holdName = L"ZamrelHookTestHold." + std::to_wstring(GetCurrentProcessId());
    const simtest::KernelHandle hold(CreateEventW(nullptr, TRUE, FALSE, holdName.c_str()));
    ASSERT_TRUE(hold);
    const simtest::ScopedEnvironment holdSwitch(L"DRAVO_SIM_HOOK_HOLD", holdName.c_str());
    const std::set<DWORD> before = ThreadsOfThisProcess();
    ASSERT_TRUE(FInit());
    const std::vector<DWORD> added = ThreadsSince(before);
    ASSERT_EQ(added.size(), 1u) << "the hook's thread";
    const simtest::KernelHandle hookThread(OpenThread(SYNCHRONIZE, FALSE, added.front()));
    ASSERT_TRUE(hookThread);

    // On a thread of its own, so that an uninstall that waits for the held thread fails the test.
    const simtest::KernelHandle uninstalled(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::thread uninstaller([&] {
        FUninstall();
        SetEvent(uninstalled.get());
    });
    const DWORD returned = WaitForSingleObject(uninstalled.get(), 20000);
    SetEvent(hold.get());
    uninstaller.join();
    EXPECT_EQ(returned, WAIT_OBJECT_0) << "UninstallZamrel waited on while the hook's thread was held before its loop";
    EXPECT_EQ(WaitForSingleObject(hookThread.get(), 10000), WAIT_OBJECT_0)
        << "the hook's thread did not end once it went on to its loop";
}

// The modifiers held are the system's when the key goes down: a Ctrl released
// while no hook watched does not stay counted as held.
TEST_F(ZamrelHook, AModifierReleasedWhileUninstalledDoesNotCount) {
    ASSERT_TRUE(FInit());
    ASSERT_TRUE(FSetHotKey(FTarget.get(), kDisplay, 'D', 1, kAlt));
    INPUT pressCtrl = Key(VK_CONTROL, true);
    SendInput(1, &pressCtrl, sizeof(INPUT));
    // The system takes a key after the low-level hooks have seen it.
    ASSERT_TRUE(KeyStateWithin(VK_CONTROL, true, 5000)) << "Ctrl never went down: the hook has not seen it";
    FUninstall();
    INPUT releaseCtrl = Key(VK_CONTROL, false);
    SendInput(1, &releaseCtrl, sizeof(INPUT));
    ASSERT_TRUE(KeyStateWithin(VK_CONTROL, false, 5000)) << "Ctrl never went up before the hook came back";

    ASSERT_TRUE(FInit());
    Press({VK_MENU}, 'D');
    EXPECT_EQ(MessagesWithin(FTarget.get(), 1000), std::vector<UINT>{kDisplay});
}

// The hook's thread keeps the library loaded: freeing it while the hook is in place
// cannot take the code away from under that thread. Once the hook is removed, the
// library goes with its last reference.
TEST_F(ZamrelHook, FreeingTheLibraryWhileTheHookIsInPlaceKeepsIt) {
    ASSERT_TRUE(FInit());
    ASSERT_TRUE(FSetHotKey(FTarget.get(), kDisplay, 'D', 1, kAlt));
    FModule.reset();
    ASSERT_NE(GetModuleHandleW(FPath.c_str()), nullptr) << "unloaded under the hook's thread";
    Press({VK_MENU}, 'D');
    EXPECT_EQ(MessagesWithin(FTarget.get(), 1000), std::vector<UINT>{kDisplay});

    FModule.reset(LoadLibraryW(FPath.c_str()));   // the same library, still in place
    ASSERT_EQ(simtest::EntryPoint<UninstallZamrelFn>(FModule.get(), "UninstallZamrel"), FUninstall);
    FUninstall();
    FClear();
    FModule.reset();
    EXPECT_EQ(GetModuleHandleW(FPath.c_str()), nullptr) << "still loaded after the hook was removed";
}
