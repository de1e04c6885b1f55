/*
 * Exercises the Windows-facing side with real files and real DLLs: the debug file check, the
 * configuration file, and the binding to the zamrel library. Fake libraries log the calls they
 * receive as text, which TakeFakeCalls collects, while DebugTextCapture gathers the debug texts.
 * Loaded fakes and their logs outlive a test, so tests that compare a log empty it first. The last
 * test joins the binding to a device port and follows both hot keys through to the device writes.
 */
#include "KWTool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Handles.h"
#include "SysUtils.h"
#include "TempFolder.h"

namespace {

// Global because the sink is a plain function and has no object of its own to collect into.
std::vector<UnicodeString> gDebugTexts;
void CollectDebugText(const wchar_t* text) { gDebugTexts.push_back(text); }

// Routes the debug texts into gDebugTexts while it lives.
class DebugTextCapture {
public:
    // Clearing here gives each capture an empty list. A second capture opened inside another would
    // also wipe the texts of the outer one.
    DebugTextCapture() : FPrevious(SetDebugTextSink(&CollectDebugText)) { gDebugTexts.clear(); }
    ~DebugTextCapture() { SetDebugTextSink(FPrevious); }

private:
    DebugTextSink FPrevious;
};

UnicodeString FakeLibrary(const wchar_t* name) {
    // No separator is added, so ProgramFolderPath must end in a backslash.
    return ProgramFolderPath() + L"zamrel_fakes\\" + name;
}

// The calls the fake logged since it was loaded or last asked; the log starts afresh.
// A fake once loaded stays loaded, so each test first takes what others left.
std::string TakeFakeCalls(const wchar_t* name) {
    // GetModuleHandleW neither loads the library nor adds a reference, so looking at the log
    // cannot keep a fake loaded or hide a release.
    const HMODULE module = GetModuleHandleW(FakeLibrary(name).c_str());
    if (!module) return "(not loaded)";
    using FakeTakeCallsFn = const char*(__stdcall*)();
    const auto take = EntryPoint<FakeTakeCallsFn>(module, "FakeTakeCalls");
    return take ? take() : "(no log)";
}

// Never a real window: the fakes just log the number, and 0x1234 appears there in decimal as 4660.
const HWND kWindow = reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x1234));

}  // namespace

TEST(DebugFile, OpensWhenPresentAndAlwaysWritesItsPath) {
    testfiles::TempFolder folder;
    DebugTextCapture capture;
    EXPECT_FALSE(IsDebugFileIn(folder.Path(L"")));
    folder.Write(L"debug.txt", {});   // empty is enough
    EXPECT_TRUE(IsDebugFileIn(folder.Path(L"")));
    // Two calls, two equal texts: the path is written whether or not the file was there.
    EXPECT_EQ(gDebugTexts, std::vector<UnicodeString>(2, folder.Path(L"debug.txt")));
}

TEST(DebugFile, LockedFileDoesNotCount) {
    testfiles::TempFolder folder;
    const UnicodeString path = folder.Write(L"debug.txt", {'x'});
    // Share mode 0 refuses every other open while this handle lives, so the file exists but cannot
    // be opened. The handle must stay in scope until the check is done.
    const KernelHandle exclusive = OwnFile(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(exclusive);
    DebugTextCapture capture;
    EXPECT_FALSE(IsDebugFileIn(folder.Path(L"")));
}

TEST(ConfigFile, MissingFileGivesDefaultsAndWrittenValuesReadBack) {
    testfiles::TempFolder folder;
    ConfigFile config(folder.Path(L"config.ini"));
    const PanelSettings defaults = ReadPanelSettings(config);
    EXPECT_TRUE(defaults.hotKeys.kbCtrl);
    EXPECT_EQ(defaults.hotKeys.kbKey, 58);
    EXPECT_EQ(defaults.hotKeys.dvKey, 59);

    config.WriteValue(L"HotKey", L"KB_Ctrl", L"0");
    config.WriteValue(L"HotKey", L"KB_Shift", L"1");
    config.WriteValue(L"HotKey", L"KB_Key", L"0");
    // A stored -1 must come back as -1 and not be replaced by the default 59; defaults stand in
    // for absent entries.
    config.WriteValue(L"HotKey", L"DV_Key", L"-1");
    WriteSwitchSetting(config, L"Startup", true);
    const PanelSettings read = ReadPanelSettings(config);
    EXPECT_FALSE(read.hotKeys.kbCtrl);
    EXPECT_TRUE(read.hotKeys.kbShift);
    EXPECT_EQ(read.hotKeys.kbKey, 0);
    EXPECT_EQ(read.hotKeys.dvKey, -1);
    EXPECT_TRUE(read.startup);
    EXPECT_FALSE(read.show);
    // The file was created by ConfigFile and not through folder.Write, so the test removes it
    // itself.
    DeleteFileW(folder.Path(L"config.ini").c_str());
}

TEST(ConfigFile, ReadsGarbageAndOverlongValuesWithinItsBuffer) {
    testfiles::TempFolder folder;
    const std::string longValue(600, '7');
    const std::string text = "[HotKey]\r\nKB_Ctrl=yes\r\nKB_Alt= 1\r\nKB_Key=" + longValue + "\r\nDV_Key=abc\r\n";
    const UnicodeString path = folder.Write(L"config.ini", testfiles::Bytes(text.begin(), text.end()));
    ConfigFile config(path);
    // The 600 digits are cut to the buffer size less one place for the terminator. What remains is
    // still far too large for 32 bits, so kbKey below is clamped to 2147483647.
    EXPECT_EQ(config.ReadValue(L"HotKey", L"KB_Key", L"58").size(), std::size_t(kConfigValueChars - 1));
    const PanelSettings read = ReadPanelSettings(config);
    EXPECT_FALSE(read.hotKeys.kbCtrl);
    EXPECT_EQ(read.hotKeys.kbKey, 2147483647);
    // A value that is present but unreadable gives 0 and not the default, so abc selects index 0
    // instead of 59.
    EXPECT_EQ(read.hotKeys.dvKey, 0);
    EXPECT_TRUE(read.hotKeys.dvCtrl);   // absent: its default
}

TEST(zamrelManger, CompleteLibraryIsInitialisedAndCalledWithTheSameArguments) {
    // The result is dropped on purpose: this only empties a log that an earlier test may have
    // left.
    TakeFakeCalls(L"zamrel_complete.dll");
    DebugTextCapture capture;
    zamrelManger manager;
    ASSERT_TRUE(manager.LoadFrom(FakeLibrary(L"zamrel_complete.dll")));
    manager.ClearHotKey();
    EXPECT_TRUE(manager.SetHotKey(kWindow, 0x8065, 0xDC, 1, 0x04));
    // The refusal comes from the library itself: the log below contains this second call too, so
    // the binding passed it on and returned the answer.
    EXPECT_FALSE(manager.SetHotKey(kWindow, 0x8066, VK_PAUSE, 1, 0x15));
    manager.UninstallZamrel();
    // The init entry shows that LoadFrom initialises the library by itself. The numbers are the
    // arguments in decimal: 0x8065 is 32869, 0xDC is 220 and 0x15 is 21.
    EXPECT_EQ(TakeFakeCalls(L"zamrel_complete.dll"),
              "init;clear;set 4660 32869 220 1 4;set 4660 32870 19 1 21;uninstall;");
    EXPECT_TRUE(gDebugTexts.empty());
}

TEST(zamrelManger, RefusedHookIsReportedAndTheLibraryStays) {
    TakeFakeCalls(L"zamrel_initfails.dll");
    DebugTextCapture capture;
    zamrelManger manager;
    // A failed initialisation does not fail the load: it yields one debug text, and later
    // registrations still reach the library.
    EXPECT_TRUE(manager.LoadFrom(FakeLibrary(L"zamrel_initfails.dll")));
    EXPECT_TRUE(manager.SetHotKey(kWindow, 0x8065, 0x41, 1, 0));
    EXPECT_EQ(gDebugTexts, std::vector<UnicodeString>{L"zamrelManger::creat zamrel fault!"});
    EXPECT_EQ(TakeFakeCalls(L"zamrel_initfails.dll"), "init;set 4660 32869 65 1 0;");
}

// The hook that a library installed stays until the process ends: neither the
// binding's end nor a second binding releases it.
TEST(zamrelManger, ALibraryWithItsHookIsNeverReleased) {
    {
        DebugTextCapture capture;
        zamrelManger manager;
        ASSERT_TRUE(manager.LoadFrom(FakeLibrary(L"zamrel_complete.dll")));
        // Loading again through the same manager replaces the binding, and the closing brace then
        // destroys the manager. The checks after it therefore cover both ways a library might have
        // been released.
        ASSERT_TRUE(manager.LoadFrom(FakeLibrary(L"zamrel_initfails.dll")));
    }
    for (const wchar_t* library : {L"zamrel_complete.dll", L"zamrel_initfails.dll"}) {
        EXPECT_NE(GetModuleHandleW(FakeLibrary(library).c_str()), nullptr) << WideToUtf8(library);
        TakeFakeCalls(library);
    }
}

// Without a usable library nothing is called, and every registration fails.
TEST(zamrelManger, UnusableLibraryLeavesNoEntryPoint) {
    struct Case {
        const wchar_t* library;
        std::vector<UnicodeString> texts;
    };
    // A library that cannot be loaded is reported, while the partial one is turned down without a
    // text. In both cases the module must not be left in the process.
    const Case cases[] = {
        {L"missing.dll", {L"zamrelManger::load zamrelDLL fault!"}},
        {L"zamrel_partial.dll", {}},
    };
    for (const Case& c : cases) {
        DebugTextCapture capture;
        zamrelManger manager;
        EXPECT_FALSE(manager.LoadFrom(FakeLibrary(c.library)));
        manager.ClearHotKey();
        manager.UninstallZamrel();
        EXPECT_FALSE(manager.SetHotKey(kWindow, 0x8065, 0xDC, 1, 0x04));
        EXPECT_EQ(gDebugTexts, c.texts) << WideToUtf8(c.library);
        EXPECT_EQ(GetModuleHandleW(FakeLibrary(c.library).c_str()), nullptr) << WideToUtf8(c.library) << " kept loaded";
    }
}

// The mend's path end to end: the hot keys count as refused, the table is still written.
TEST(zamrelManger, ApplyingHotKeysWithoutTheLibraryStillWritesTheTable) {
    struct Port final : devicelink::DevicePort {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> writes;
        bool SetDeviceValue(std::uint32_t function, std::uint32_t value) override {
            writes.emplace_back(function, value);
            return true;
        }
        bool GetDeviceValue(std::uint32_t, std::uint32_t*) override { return false; }
        void Pause(std::uint32_t) override {}
        // Passes the text to the same sink the manager uses, so one list shows the messages of
        // both in the order they occurred.
        void DebugText(const wchar_t* text) override { WriteDebugText(text); }
    } port;
    DebugTextCapture capture;
    zamrelManger manager;
    manager.LoadFrom(FakeLibrary(L"missing.dll"));
    WindowHotKeyHook hook(manager, kWindow);
    // The two choices are Ctrl with backslash and Ctrl with Back. With no library bound both
    // registrations fail, and a failed first one does not stop the second or the writes to the
    // device.
    ApplyHotKeys({0xDC, true, false, false}, {0x08, true, false, false}, hook, port);
    EXPECT_EQ(gDebugTexts, (std::vector<UnicodeString>{L"zamrelManger::load zamrelDLL fault!", L"SetHotKey1 falut\n",
                                                      L"SetHotKey2 falut\n"}));
    // The order of the writes counts: 0x13060002 goes first, then the table. Its value packs usage
    // 0x2A and modifiers 0x11 for Back above usage 0x31 and modifiers 0x11 for backslash.
    EXPECT_EQ(port.writes, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0x13060002, 0x10},
                                                                                 {0x13060001, 0x2A113111}}));
}
