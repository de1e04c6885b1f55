// zamrel.dll loaded at run time, as the program loads it, with keys sent into a
// focused window of this process: the hook posts the registered message.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimTestSupport.h"
#include "zamrel.h"

namespace {

constexpr UINT kKeyboardSwitch = 0x8065;
constexpr UINT kDisplay = 0x8066;
constexpr BYTE kCtrl = 0x04;
constexpr BYTE kAlt = 0x01;
constexpr BYTE kShift = 0x10;

template <typename Fn>
Fn Entry(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

struct ModuleReleaser {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using ModuleHandle = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleReleaser>;

std::wstring BesideThisProgram(const wchar_t* file) {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    const std::wstring path(exe);
    return path.substr(0, path.find_last_of(L"\\/") + 1) + file;
}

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

class ZamrelHook : public ::testing::Test {
protected:
    void SetUp() override {
        FModule.reset(LoadLibraryW(BesideThisProgram(L"zamrel.dll").c_str()));
        ASSERT_NE(FModule, nullptr);
        FInit = Entry<InitKeyboardHookFn>(FModule.get(), "InitKeyboardHook");
        FUninstall = Entry<UninstallZamrelFn>(FModule.get(), "UninstallZamrel");
        FSetHotKey = Entry<SetHotKeyFn>(FModule.get(), "SetHotKey");
        FClear = Entry<ClearHotKeyFn>(FModule.get(), "ClearHotKey");
        ASSERT_TRUE(FInit && FUninstall && FSetHotKey && FClear);
        FFocus = MakeFocusedWindow();
        FTarget = simtest::MakeMessageWindow();
        ASSERT_TRUE(FFocus && FTarget);
    }

    ModuleHandle FModule;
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
