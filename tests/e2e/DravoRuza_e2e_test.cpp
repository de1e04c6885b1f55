// The program as a whole: DravoRuza.exe started from a folder laid out as dist/,
// with the stand-ins, driven from this process through its windows and checked
// through the stand-ins' call log, its windows and config.ini.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DriveSupport.h"
#include "GdiHandles.h"
#include "ProgramFolder.h"
#include "SysUtils.h"

using drive::ChildProcess;
using drive::ClickAt;
using drive::ClickOnScreen;
using drive::ProgramFolder;
using drive::WaitUntil;

namespace {

constexpr int kStartMs = 15000;
constexpr UINT kKeyboardSwitchKey = 0x8065;
constexpr UINT kDisplayKey = 0x8066;
// The defaults: Ctrl+"\" for the keyboard switch, Ctrl+Back for the display,
// packed as modifier byte and HID usage of each.
constexpr char kDefaultTableWrite[] = "VYACPI Write function=0x13060001 value=0x2A113111 flag=0x1 -> result=0x1";
constexpr char kCommandOrTable[] = "VYACPI Write function=0x13060001";

const char kShowOnConfig[] = "[Setting]\r\nShow=1\r\n";

bool Contains(const std::vector<std::string>& lines, const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

RECT RectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// One run of the program in its own folder; ended on every path by ChildProcess.
class RunningProgram {
public:
    explicit RunningProgram(ProgramFolder& folder, const std::wstring& arguments = L"")
        : FFolder(folder), FProcess(folder.Program(), arguments, folder.Path()) {}

    ChildProcess& Process() { return FProcess; }

    // The hidden main window of this process, once it has finished its creation.
    HWND WaitForMainWindow() {
        HWND main = nullptr;
        WaitUntil(
            [&] {
                main = drive::FindMainWindow();
                return main && drive::ProcessOf(main) == FProcess.Id();
            },
            kStartMs);
        return main && drive::ProcessOf(main) == FProcess.Id() ? main : nullptr;
    }
    // The main window once the creation handler has run to its end: subscribed,
    // and the call log quiet after the status query.
    HWND WaitForStartUp() {
        const HWND main = WaitForMainWindow();
        if (!main) return nullptr;
        WaitUntil([&] { return !FFolder.LogLines("vyraservice").empty(); }, kStartMs);
        std::size_t lines = FFolder.Log().size();
        WaitUntil(
            [&] {
                Sleep(400);
                const std::size_t now = FFolder.Log().size();
                const bool quiet = now == lines;
                lines = now;
                return quiet;
            },
            kStartMs);
        return main;
    }
    HWND Window(const wchar_t* className) { return drive::WindowOf(FProcess.Id(), className); }

    // Ends the program as the user would, through its main window.
    bool Close(HWND main) {
        PostMessageW(main, WM_CLOSE, 0, 0);
        return FProcess.WaitForExit(10000);
    }

private:
    ProgramFolder& FFolder;
    ChildProcess FProcess;
};

// A window of the test's own that holds the foreground while the program is driven.
class ForegroundWindow {
public:
    ForegroundWindow()
        : FWindow(CreateWindowExW(0, L"STATIC", L"e2e foreground", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 600, 200,
                                  100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr)) {
        SetForegroundWindow(FWindow);
        Pump();
    }
    ~ForegroundWindow() { DestroyWindow(FWindow); }
    ForegroundWindow(const ForegroundWindow&) = delete;
    ForegroundWindow& operator=(const ForegroundWindow&) = delete;

    HWND Handle() const { return FWindow; }
    static void Pump() {
        MSG msg{};
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }

private:
    HWND FWindow;
};

// The size of a skin picture, from its PNG header; 0 x 0 when it cannot be read.
SIZE PictureSize(const ProgramFolder& folder, const std::wstring& skin) {
    return drive::PngPictureSize(folder.ReadFile(L"resource\\" + skin));
}

// The centre of a control at (left, top) whose size is that of its skin picture.
POINT CentreOf(const ProgramFolder& folder, const std::wstring& skin, int left, int top) {
    const SIZE size = PictureSize(folder, skin);
    return POINT{left + size.cx / 2, top + size.cy / 2};
}

// The client rectangle of a control at (left, top) as large as its skin picture.
RECT SkinRect(const ProgramFolder& folder, const std::wstring& skin, int left, int top) {
    const SIZE size = PictureSize(folder, skin);
    return RECT{left, top, left + size.cx, top + size.cy};
}

// The three tabs sit edge to edge from (15, 59), each as large as its unticked picture.
RECT TabRect(const ProgramFolder& folder, int page) {
    const wchar_t* const pictures[] = {L"tab\\hot_key_n.png", L"tab\\setting_n.png", L"tab\\about_n.png"};
    int left = 15;
    for (int i = 0; i < page; ++i) left += PictureSize(folder, pictures[i]).cx;
    return SkinRect(folder, pictures[page], left, 59);
}

POINT TabCentre(const ProgramFolder& folder, int page) {
    const RECT tab = TabRect(folder, page);
    return POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2};
}

// Opens the main window as the tray icon's left click does; false when it did not show.
bool OpenMainWindow(RunningProgram& program, HWND main) {
    if (drive::PostTrayCallback(program.Process().Id(), WM_LBUTTONUP) == 0) return false;
    const bool shown = WaitUntil([&] { return IsWindowVisible(main) != FALSE; }, 5000);
    Sleep(500);   // painted
    return shown;
}

// A client pixel of the main window as shown, with the pointer out of the way.
COLORREF PixelAwayFromPointer(HWND main, POINT client) {
    const RECT rect = RectOf(main);
    SetCursorPos(rect.left - 40, rect.top - 40);
    Sleep(700);   // the hover look is gone
    return GetPixel(WindowDC(nullptr).get(), rect.left + client.x, rect.top + client.y);
}

// The main window's pixels as shown, 0x00RRGGBB, addressed by client point.
class WindowPicture {
public:
    explicit WindowPicture(HWND window) : FRect(RectOf(window)), FPixels(drive::CaptureScreen(FRect)) {}

    bool Empty() const { return FPixels.empty(); }
    // The pixels of a client rectangle, row by row.
    std::vector<std::uint32_t> Area(RECT area) const {
        std::vector<std::uint32_t> pixels;
        const LONG width = FRect.right - FRect.left;
        for (LONG y = area.top; y < area.bottom; ++y)
            for (LONG x = area.left; x < area.right; ++x) pixels.push_back(FPixels.at(y * width + x));
        return pixels;
    }
    // Whether some pixel of the client rectangle passes the test.
    bool Any(RECT area, bool (*test)(std::uint32_t)) const {
        const std::vector<std::uint32_t> pixels = Area(area);
        return std::any_of(pixels.begin(), pixels.end(), test);
    }

private:
    RECT FRect;
    std::vector<std::uint32_t> FPixels;
};

// The active tab's caption is red; the others' are grey.
bool IsCaptionRed(std::uint32_t rgb) {
    const unsigned red = rgb >> 16 & 0xFF, green = rgb >> 8 & 0xFF, blue = rgb & 0xFF;
    return red > 150 && green < 90 && blue < 90;
}

bool ConfigHas(const ProgramFolder& folder, const std::string& line) {
    return folder.ReadFile(L"config.ini").find(line) != std::string::npos;
}

// A test's run of the program from a folder of its own: the test prepares Folder()
// as it needs, then Start()s the program, or Launch()es it when the start-up is to
// stop at a box. The program is ended before its folder is removed.
class ProgramRun : public testing::Test {
protected:
    ProgramFolder& Folder() {
        if (!FFolder) FFolder = std::make_unique<ProgramFolder>();
        return *FFolder;
    }
    // For a test that runs the program more than once: ends the running program and
    // lays the folder out afresh, without the files named in leaveOut.
    void Renew(const std::vector<std::wstring>& leaveOut = {}) {
        FProgram.reset();
        FMain = nullptr;
        FFolder.reset();
        FFolder = std::make_unique<ProgramFolder>(leaveOut);
    }
    void Launch(const std::wstring& arguments = L"") {
        FProgram = std::make_unique<RunningProgram>(Folder(), arguments);
    }
    // Launches the program and waits until its start-up is done; a fatal failure
    // when its main window did not come.
    void Start() {
        Launch();
        FMain = FProgram->WaitForStartUp();
        ASSERT_TRUE(FMain);
    }
    // Start, then the main window opened as the tray icon's left click does.
    void StartAndOpen() {
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_TRUE(OpenMainWindow(*FProgram, FMain));
    }

    RunningProgram& Program() { return *FProgram; }
    HWND Main() const { return FMain; }
    // Ends the program as the user would, through its main window.
    bool Close() { return FProgram->Close(FMain); }

private:
    std::unique_ptr<ProgramFolder> FFolder;
    std::unique_ptr<RunningProgram> FProgram;
    HWND FMain = nullptr;
};

// The suites, each named for what its tests drive.
using StartUp = ProgramRun;
using TrayIcon = ProgramRun;
using HotKeys = ProgramRun;
using Ending = ProgramRun;
using DebugOutput = ProgramRun;
using BadInput = ProgramRun;
using MainWindow = ProgramRun;

}  // namespace

TEST_F(StartUp, HiddenMainWindowAndTheDeviceSetUp) {
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_FALSE(IsWindowVisible(Main()));

    const std::vector<std::string> log = Folder().Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "VYACPI Initialize -> result=0x1") << Joined(log);
    EXPECT_TRUE(Contains(log, "zamrel ClearHotKey")) << Joined(log);
    EXPECT_EQ(Folder().LogLines("zamrel SetHotKey").size(), 2u) << Joined(log);
    EXPECT_TRUE(Contains(log, kDefaultTableWrite)) << Joined(log);
    const std::vector<std::string> subscriptions = Folder().LogLines("vyraservice VySysSvr_RegisterNotify");
    ASSERT_EQ(subscriptions.size(), 1u) << Joined(log);
    EXPECT_NE(subscriptions[0].find("id=\"DCA9F97F-3ED4-4b5c-A2CD-AB5C7422696C\" -> result=1"), std::string::npos)
        << subscriptions[0];
    EXPECT_TRUE(Close());
    EXPECT_EQ(Program().Process().ExitCode(), 0u);
}

TEST_F(StartUp, ASecondStartEndsAtOnceAndLeavesTheFirstAlone) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::size_t linesBefore = Folder().Log().size();

    ChildProcess second(Folder().Program(), L"", Folder().Path());
    ASSERT_TRUE(second.Started());
    EXPECT_TRUE(second.WaitForExit(10000));
    EXPECT_EQ(second.ExitCode(), 0u);
    EXPECT_TRUE(Program().Process().Running());
    EXPECT_EQ(drive::FindMainWindow(), Main());
    EXPECT_EQ(Folder().Log().size(), linesBefore) << "the second start called a library";
    EXPECT_TRUE(Close());
}

TEST_F(StartUp, WithAnArgumentTheStartupSettingDecides) {
    struct Case {
        const char* config;
        bool runs;
    };
    const Case cases[] = {
        {nullptr, false},
        {"[Setting]\r\nStartup=0\r\n", false},
        {"[Setting]\r\nStartup=1\r\n", true},
    };
    for (const Case& c : cases) {
        Renew();
        if (c.config) Folder().WriteFile(L"config.ini", c.config);
        Launch(L"-auto");
        if (c.runs) {
            const HWND main = Program().WaitForStartUp();
            EXPECT_TRUE(main) << (c.config ? c.config : "no config.ini");
            if (main) {
                EXPECT_TRUE(Program().Close(main));
            }
        } else {
            EXPECT_TRUE(Program().Process().WaitForExit(10000)) << (c.config ? c.config : "no config.ini");
            EXPECT_EQ(Program().Process().ExitCode(), 0u);
            EXPECT_TRUE(Folder().Log().empty()) << Joined(Folder().Log());
        }
    }
}

TEST_F(StartUp, SubscriptionRetriedAfterRefusals) {
    Folder().SetSwitch(L"DRAVO_SIM_REFUSE", L"1");
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string prefix = "vyraservice VySysSvr_RegisterNotify";
    ASSERT_TRUE(WaitUntil([&] { return Folder().LogLines(prefix).size() >= 2; }, 8000)) << Joined(Folder().Log());
    const std::vector<std::string> attempts = Folder().LogLines(prefix);
    EXPECT_NE(attempts[0].find("-> result=0"), std::string::npos) << attempts[0];
    EXPECT_NE(attempts[1].find("-> result=1"), std::string::npos) << attempts[1];
    Sleep(2700);   // accepted: no further attempt
    EXPECT_EQ(Folder().LogLines(prefix).size(), 2u);
    EXPECT_TRUE(Close());
}

TEST_F(TrayIcon, LeftClickShowsTheMainWindowCentredWithTheShadowAtItsCorner) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_GT(drive::PostTrayCallback(Program().Process().Id(), WM_LBUTTONUP), 0);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(Main()) != FALSE; }, 5000));

    const RECT mainRect = RectOf(Main());
    const int width = mainRect.right - mainRect.left;
    const int height = mainRect.bottom - mainRect.top;
    EXPECT_EQ(mainRect.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    EXPECT_EQ(mainRect.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    const HWND shadow = Program().Window(L"TForm3");
    ASSERT_TRUE(shadow);
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(shadow) != FALSE; }, 2000));
    const RECT shadowRect = RectOf(shadow);
    EXPECT_EQ(shadowRect.left, mainRect.left);
    EXPECT_EQ(shadowRect.top, mainRect.top);
    EXPECT_TRUE(Close());
}

TEST_F(HotKeys, DisplayKeySwitchesTheOsdAndShowsTheStatusWithoutTakingTheFocus) {
    Folder().WriteFile(L"config.ini", kShowOnConfig);
    ASSERT_NO_FATAL_FAILURE(Start());
    const HWND status = Program().Window(L"TForm2");
    ASSERT_TRUE(status);
    EXPECT_FALSE(IsWindowVisible(status));
    ForegroundWindow foreground;
    const std::size_t before = Folder().LogLines(kCommandOrTable).size();

    PostMessageW(Main(), kDisplayKey, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(status) != FALSE; }, 5000));
    const std::vector<std::string> commands = Folder().LogLines(kCommandOrTable);
    ASSERT_EQ(commands.size(), before + 1);
    EXPECT_EQ(commands.back(), "VYACPI Write function=0x13060001 value=0x2 flag=0x1 -> result=0x1");
    const RECT rect = RectOf(status);
    EXPECT_EQ(rect.right, GetSystemMetrics(SM_CXSCREEN) - 20);
    EXPECT_EQ(rect.top, 30);
    ForegroundWindow::Pump();
    EXPECT_EQ(GetForegroundWindow(), foreground.Handle());

    PostMessageW(Main(), kDisplayKey, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(status) == FALSE; }, 5000));
    EXPECT_EQ(Folder().LogLines(kCommandOrTable).size(), before + 2);
    EXPECT_EQ(GetForegroundWindow(), foreground.Handle());
    EXPECT_TRUE(Close());
}

TEST_F(HotKeys, KeyboardSwitchKeyWithTheOsdOnAndTheNotificationThatFollows) {
    Folder().WriteFile(L"config.ini", kShowOnConfig);
    ASSERT_NO_FATAL_FAILURE(Start());
    const HWND status = Program().Window(L"TForm2");
    ASSERT_TRUE(status);
    const std::string keyboardCommand = "VYACPI Write function=0x13060001 value=0x1 flag=0x1";

    PostMessageW(Main(), kKeyboardSwitchKey, 0, 0);   // OSD off: nothing is sent
    Sleep(800);
    EXPECT_TRUE(Folder().LogLines(keyboardCommand).empty());
    EXPECT_FALSE(IsWindowVisible(status));

    PostMessageW(Main(), kDisplayKey, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(status) != FALSE; }, 5000));
    PostMessageW(Main(), kKeyboardSwitchKey, 0, 0);   // keyboard to the device
    ASSERT_TRUE(WaitUntil([&] { return Folder().LogLines(keyboardCommand).size() == 1; }, 5000));
    ASSERT_TRUE(WaitUntil([&] { return !Folder().LogLines("VYACPI Notify").empty(); }, 5000));
    Sleep(800);   // the notification's status query
    EXPECT_TRUE(IsWindowVisible(status));

    PostMessageW(Main(), kKeyboardSwitchKey, 0, 0);   // keyboard back: the notification hides the status
    ASSERT_TRUE(WaitUntil([&] { return Folder().LogLines(keyboardCommand).size() == 2; }, 5000));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(status) == FALSE; }, 5000)) << Joined(Folder().Log());
    EXPECT_TRUE(Close());
}

TEST_F(HotKeys, DisconnectedDeviceTheKeysDoNothing) {
    Folder().WriteFile(L"config.ini", kShowOnConfig);
    Folder().SetSwitch(L"DRAVO_SIM_CONNECTED", L"0");
    ASSERT_NO_FATAL_FAILURE(Start());
    const HWND status = Program().Window(L"TForm2");
    ASSERT_TRUE(status);
    const std::size_t before = Folder().Log().size();

    PostMessageW(Main(), kDisplayKey, 0, 0);
    PostMessageW(Main(), kKeyboardSwitchKey, 0, 0);
    Sleep(1000);
    EXPECT_EQ(Folder().Log().size(), before) << Joined(Folder().Log());
    EXPECT_FALSE(IsWindowVisible(status));
    EXPECT_TRUE(Close());
}

TEST_F(Ending, ClosingTheMainWindowEndsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(Close());
    EXPECT_EQ(Program().Process().ExitCode(), 0u);
    EXPECT_FALSE(IsWindow(Main()));
}

// The error box the application shows, once it is up.
HWND WaitForErrorBox(RunningProgram& program) {
    HWND box = nullptr;
    WaitUntil(
        [&] {
            box = program.Window(L"#32770");
            return box && IsWindowVisible(box);
        },
        kStartMs);
    return box && IsWindowVisible(box) ? box : nullptr;
}

// The tray menu, open on the screen, or null when it did not open in time.
HWND WaitForTrayMenu(RunningProgram& program) {
    HWND menu = nullptr;
    WaitUntil(
        [&] {
            menu = program.Window(L"#32768");
            return menu && IsWindowVisible(menu);
        },
        5000);
    return menu && IsWindowVisible(menu) ? menu : nullptr;
}

// Chooses the tray menu's one item, "Exit".
void ChooseExit(HWND menu) {
    const RECT rect = RectOf(menu);
    ClickOnScreen(POINT{(rect.left + rect.right) / 2, rect.top + 8});
}

// The shell-restart burst: rounds of broadcasts sent without waiting, and how long
// the tray's icons must stay as they are (within the bound) before they are judged.
constexpr int kBurstRounds = 20;
constexpr int kRestartsPerRound = 10;
constexpr int kSettledMs = 5000;
constexpr int kSettleBoundMs = 60000;

// True when the window's thread handles a sent message: a crashed program's
// threads stay suspended while the debugger writes its report.
bool Answers(HWND window) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 3000, &result) != 0;
}

TEST_F(TrayIcon, RightClickMenuIgnoresClicksWhileOpenAndExitEndsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_GT(drive::PostTrayCallback(Program().Process().Id(), WM_RBUTTONUP), 0);
    const HWND menu = WaitForTrayMenu(Program());
    ASSERT_TRUE(menu);

    // Menus cannot be read from another process under Wine; the caption's text comes
    // from the language library.
    EXPECT_EQ(Folder().LogLines("Lingwa VyTranslateStr key=\"Exit\"").size(), 1u);

    drive::PostTrayCallback(Program().Process().Id(), WM_LBUTTONUP);   // the menu is open: ignored
    Sleep(500);
    EXPECT_FALSE(IsWindowVisible(Main()));

    ChooseExit(menu);
    EXPECT_TRUE(Program().Process().WaitForExit(10000));
    EXPECT_EQ(Program().Process().ExitCode(), 0u);
}

TEST_F(TrayIcon, RightClickWhileAStartUpBoxIsOpenOpensTheMenuAndTheProgramGoesOn) {
    Folder().SetSwitch(L"DRAVO_SIM_LANG", L"");   // the language library fails: "VyGetLangName error"
    Launch();
    const HWND box = WaitForErrorBox(Program());
    ASSERT_TRUE(box);
    ASSERT_FALSE(Program().Window(L"TWarningForm")) << "the box came after the helper window was made";

    ASSERT_GT(drive::PostTrayCallback(Program().Process().Id(), WM_RBUTTONUP), 0);
    const HWND menu = WaitForTrayMenu(Program());
    EXPECT_TRUE(menu) << "the menu did not open";
    EXPECT_TRUE(Answers(box)) << "the program does not answer";
    ASSERT_TRUE(menu);

    // A click away from the menu and the box closes the menu.
    const RECT menuRect = RectOf(menu);
    const RECT boxRect = RectOf(box);
    const POINT away{std::max(menuRect.right, boxRect.right) + 20, std::max(menuRect.bottom, boxRect.bottom) + 20};
    ClickOnScreen(away);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(menu) || !IsWindowVisible(menu); }, 5000)) << "the menu stays open";

    PostMessageW(box, WM_COMMAND, IDOK, 0);
    const HWND main = Program().WaitForStartUp();
    ASSERT_TRUE(main);
    ASSERT_TRUE(OpenMainWindow(Program(), main));
    EXPECT_TRUE(Program().Close(main));
    EXPECT_EQ(Program().Process().ExitCode(), 0u);
}

TEST_F(TrayIcon, TheHiddenWindowsOutliveWmCloseAndTheIconStillOpensTheWindowAndTheMenu) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // The tray icon's, the menu's, the controller's and the timers' windows.
    const std::vector<HWND> hidden = drive::WindowsOf(Program().Process().Id(), L"TPUtilWindow");
    ASSERT_GE(hidden.size(), 4u);
    for (HWND window : hidden) {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(window, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 3000, &result);
    }
    for (HWND window : hidden) EXPECT_TRUE(IsWindow(window));

    ASSERT_TRUE(OpenMainWindow(Program(), Main())) << "a left click on the icon no longer reaches the program";
    ASSERT_GT(drive::PostTrayCallback(Program().Process().Id(), WM_RBUTTONUP), 0);
    const HWND menu = WaitForTrayMenu(Program());
    ASSERT_TRUE(menu) << "a right click on the icon no longer opens the menu";
    ChooseExit(menu);
    EXPECT_TRUE(Program().Process().WaitForExit(10000));
    EXPECT_EQ(Program().Process().ExitCode(), 0u);
}

TEST_F(TrayIcon, AfterTheShellRestartsTheIconComesBackOnceAndStillAnswers) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const int shown = drive::TrayIconCount();
    ASSERT_GE(shown, 1);

    // The restarted shell has lost the icon and tells every top-level window so.
    ASSERT_EQ(drive::RemoveTrayIcon(Program().Process().Id()), 1);
    ASSERT_TRUE(WaitUntil([&] { return drive::TrayIconCount() == shown - 1; }, 3000));
    DWORD_PTR result = 0;
    SendMessageTimeoutW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0, SMTO_ABORTIFHUNG, 5000,
                        &result);
    EXPECT_TRUE(WaitUntil([&] { return drive::TrayIconCount() == shown; }, 5000)) << "the icon did not come back";
    Sleep(1000);
    EXPECT_EQ(drive::TrayIconCount(), shown);
    EXPECT_TRUE(Program().Process().Running());

    ASSERT_TRUE(OpenMainWindow(Program(), Main())) << "the new icon does not reach the program";
    EXPECT_TRUE(Close());
    EXPECT_TRUE(WaitUntil([&] { return drive::TrayIconCount() == shown - 1; }, 3000)) << "the icon stayed behind";
}

// Checks the end state after a burst of shell restarts: the icon there once, the
// program answering. Whether a restart lands inside one of the program's own shell
// calls depends on timing, and where the machine runs 32-bit programs itself, a
// controller that acts on a restart there passes this test all the same; the tray
// controller's unit tests pin that fault.
TEST_F(TrayIcon, AfterABurstOfShellRestartsTheIconIsThereOnceAndAnswers) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const int shown = drive::TrayIconCount();
    ASSERT_GE(shown, 1);

    // Restarts that come faster than the program's own shell calls end, so that they
    // can be heard while the program still waits for the shell; every other round
    // after the icon was taken away again.
    const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    for (int round = 0; round < kBurstRounds; ++round) {
        if (round % 2 == 0) drive::RemoveTrayIcon(Program().Process().Id());
        for (int restart = 0; restart < kRestartsPerRound; ++restart)
            SendNotifyMessageW(HWND_BROADCAST, taskbarCreated, 0, 0);
    }
    // The burst is over for the program only once the icons stop coming and going:
    // the tray takes its time to drop the icons of windows that are gone.
    const std::optional<int> settled = drive::WaitUntilSteady(drive::TrayIconCount, kSettledMs, kSettleBoundMs);
    ASSERT_TRUE(settled) << "the icons still came and went after " << kSettleBoundMs << " ms";
    EXPECT_EQ(*settled, shown) << "the program's icon is not there once";
    EXPECT_TRUE(Answers(Main())) << "the program does not answer";

    // A real click on the icon, where the shell shows it, opens the main window.
    const std::vector<HWND> icons = drive::TrayIconWindows();
    ASSERT_FALSE(icons.empty());
    const RECT icon = RectOf(icons.back());
    ClickOnScreen(POINT{(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2});
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(Main()) != FALSE; }, 5000)) << "the click did not reach the program";
    EXPECT_TRUE(Close());
    EXPECT_TRUE(WaitUntil([&] { return drive::TrayIconCount() == shown - 1; }, 3000)) << "an icon stayed behind";
}

TEST_F(DebugOutput, GatedTextsOnlyWithDebugTxtTheOthersAlways) {
    for (const bool withDebugFile : {false, true}) {
        drive::DebugOutputMonitor monitor;
        ASSERT_TRUE(monitor.Listening());
        Renew();
        if (withDebugFile) Folder().WriteFile(L"debug.txt", "");
        ASSERT_NO_FATAL_FAILURE(Start());
        PostMessageW(Main(), kDisplayKey, 0, 0);
        PostMessageW(Main(), kDisplayKey, 0, 0);
        ASSERT_TRUE(WaitUntil([&] { return Folder().LogLines(kCommandOrTable).size() >= 3; }, 5000))
            << Joined(Folder().Log());
        EXPECT_TRUE(Close());
        Sleep(200);

        const std::vector<std::string> texts = monitor.TextsOf(Program().Process().Id());
        const std::string label = withDebugFile ? "with debug.txt" : "without debug.txt";
        EXPECT_EQ(Contains(texts, "WM_ZAMREL2_Begin\n"), withDebugFile) << label << "\n" << Joined(texts);
        EXPECT_EQ(Contains(texts, "WM_ZAMREL2_End\n"), withDebugFile) << label;
        const std::string path = WideToUtf8(Folder().File(L"debug.txt"));
        EXPECT_TRUE(Contains(texts, path)) << label << ": " << path << "\n" << Joined(texts);
        for (const char* always : {"WM_CLOSE\n", "FormClose_Begin", "Form2->Close", "FormClose_End"})
            EXPECT_TRUE(Contains(texts, always)) << label << ": " << always;
    }
}

TEST_F(BadInput, MissingIconShowsTheErrorAndTheProgramGoesOnWithoutThePanel) {
    Folder().RemoveFile(L"resource\\icon.ico");
    Launch();
    const HWND box = WaitForErrorBox(Program());
    ASSERT_TRUE(box);
    EXPECT_TRUE(Program().Process().Running());
    PostMessageW(box, WM_COMMAND, IDOK, 0);

    const HWND main = Program().WaitForMainWindow();
    ASSERT_TRUE(main);
    Sleep(500);
    const std::vector<std::string> log = Folder().Log();
    EXPECT_EQ(log, std::vector<std::string>{"VYACPI Initialize -> result=0x1"}) << "the creation handler went on";
    EXPECT_TRUE(Program().Close(main));
    EXPECT_EQ(Program().Process().ExitCode(), 0u);
}

TEST_F(BadInput, MissingPanelSkinShowsTheErrorAndTheWindowStillCloses) {
    for (const wchar_t* skin : {L"resource\\background\\DV_bg02.png", L"resource\\tab\\tab_bg01.png"}) {
        Renew();
        Folder().RemoveFile(skin);
        Launch();
        const HWND box = WaitForErrorBox(Program());
        ASSERT_TRUE(box) << WideToUtf8(skin);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        const HWND main = Program().WaitForMainWindow();
        ASSERT_TRUE(main) << WideToUtf8(skin);
        Sleep(500);
        EXPECT_TRUE(Folder().LogLines("vyraservice").empty()) << WideToUtf8(skin) << ": the creation handler went on";
        EXPECT_TRUE(Program().Close(main)) << WideToUtf8(skin);
        EXPECT_EQ(Program().Process().ExitCode(), 0u) << WideToUtf8(skin);
    }
}

TEST_F(BadInput, MissingStatusOrShadowSkinShowsTheErrorAndEnds) {
    for (const wchar_t* skin : {L"resource\\status\\osd001.png", L"resource\\background\\DV_bg02_shadow.png"}) {
        Renew();
        Folder().RemoveFile(skin);
        Launch();
        const HWND box = WaitForErrorBox(Program());
        ASSERT_TRUE(box) << WideToUtf8(skin);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(Program().Process().WaitForExit(10000)) << WideToUtf8(skin);
        EXPECT_EQ(Program().Process().ExitCode(), 0u) << WideToUtf8(skin);
        EXPECT_TRUE(Folder().Log().empty()) << WideToUtf8(skin) << ": the main window was made";
    }
}

TEST_F(BadInput, AMissingLoadedLibraryStartsWithoutIt) {
    for (const wchar_t* library : {L"zamrel.dll", L"fembra.dll", L"Lingwa.dll"}) {
        Renew({library});
        ASSERT_NO_FATAL_FAILURE(Start()) << WideToUtf8(library);
        EXPECT_TRUE(Program().Process().Running()) << WideToUtf8(library);
        EXPECT_FALSE(Program().Window(L"#32770")) << WideToUtf8(library) << ": an error was shown";
        EXPECT_TRUE(Close()) << WideToUtf8(library);
        EXPECT_EQ(Program().Process().ExitCode(), 0u) << WideToUtf8(library);
    }
}

TEST_F(BadInput, GarbageSettingsStartWithTheDefaultsOrNoKey) {
    Folder().WriteFile(L"config.ini",
                     "[HotKey]\r\nKB_Ctrl=yes\r\nKB_Alt=-5\r\nKB_Shift=99999999999999\r\nKB_Key=99\r\n"
                     "DV_Ctrl=\r\nDV_Alt=1x\r\nDV_Shift=--1\r\nDV_Key=-3\r\n[Setting]\r\nShow=2\r\nStartup=abc\r\n"
                     "\x01\x02garbage line\r\n");
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(Program().Process().Running());
    EXPECT_FALSE(Program().Window(L"#32770")) << "an error was shown";
    EXPECT_TRUE(Folder().LogLines("zamrel SetHotKey").empty()) << Joined(Folder().Log());
    EXPECT_TRUE(Close());
}

TEST_F(MainWindow, ShapedPagesOnlineAndOfflineWithScreenshots) {
    COLORREF statusPixel[2] = {};
    std::vector<std::uint32_t> showBox[2], startupBox[2];
    for (const bool connected : {true, false}) {
        Renew();
        Folder().SetSwitch(L"DRAVO_SIM_CONNECTED", connected ? L"1" : L"0");
        ASSERT_NO_FATAL_FAILURE(StartAndOpen());

        const RECT rect = RectOf(Main());
        const RegionHandle shape(CreateRectRgn(0, 0, 0, 0));
        ASSERT_NE(GetWindowRgn(Main(), shape.get()), ERROR) << "the main window has no shape";
        EXPECT_FALSE(PtInRegion(shape.get(), 0, 0)) << "the key colour's corner is part of the window";
        EXPECT_TRUE(PtInRegion(shape.get(), (rect.right - rect.left) / 2, (rect.bottom - rect.top) / 2));

        const POINT status = CentreOf(Folder(), L"status\\on.png", 18, 258);
        statusPixel[connected ? 0 : 1] = GetPixel(WindowDC(nullptr).get(), rect.left + status.x, rect.top + status.y);

        const char* state = connected ? "online" : "offline";
        for (int page = 0; page < 3; ++page) {
            ClickAt(Main(), TabCentre(Folder(), page));
            PixelAwayFromPointer(Main(), POINT{0, 0});   // no tab looks hovered
            const WindowPicture shown(Main());
            ASSERT_FALSE(shown.Empty());
            for (int tab = 0; tab < 3; ++tab)
                EXPECT_EQ(shown.Any(TabRect(Folder(), tab), IsCaptionRed), tab == page)
                    << state << ", page " << page << ": the caption of tab " << tab;
            if (page == 1) {
                showBox[connected ? 0 : 1] = shown.Area(SkinRect(Folder(), L"checkbox\\check_n.png", 44, 119));
                startupBox[connected ? 0 : 1] = shown.Area(SkinRect(Folder(), L"checkbox\\check_n.png", 44, 148));
            }
            const std::wstring name = std::wstring(DRAVO_SCREENSHOT_DIR) + L"main_page" + std::to_wstring(page) +
                                      L"_" + std::wstring(state, state + std::strlen(state)) + L".png";
            EXPECT_TRUE(drive::WriteScreenPng(name, rect)) << WideToUtf8(name);
        }
        EXPECT_TRUE(Close());
    }
    EXPECT_NE(statusPixel[0], statusPixel[1]) << "the status picture is the same online and offline";
    ASSERT_FALSE(showBox[0].empty());
    EXPECT_NE(showBox[0], showBox[1]) << "the Show box looks enabled offline";
    EXPECT_EQ(startupBox[0], startupBox[1]) << "the Startup box looks different offline";
}

TEST_F(MainWindow, TickingShowWritesTheSettingAtOnce) {
    ASSERT_NO_FATAL_FAILURE(StartAndOpen());
    ClickAt(Main(), TabCentre(Folder(), 1));
    ClickAt(Main(), CentreOf(Folder(), L"checkbox\\check_n.png", 44, 119));
    EXPECT_TRUE(WaitUntil([&] { return ConfigHas(Folder(), "Show=1"); }, 3000)) << Folder().ReadFile(L"config.ini");
    EXPECT_FALSE(ConfigHas(Folder(), "[HotKey]"));
    EXPECT_TRUE(Close());
}

TEST_F(MainWindow, ApplyWritesTheHotKeysDefaultRestoresThemWithoutSaving) {
    ASSERT_NO_FATAL_FAILURE(StartAndOpen());
    const std::size_t registrations = Folder().LogLines("zamrel SetHotKey").size();

    const POINT altBox = CentreOf(Folder(), L"checkbox\\check_n.png", 44, 181);   // Alt for the keyboard switch
    const COLORREF untickedAlt = PixelAwayFromPointer(Main(), altBox);
    ClickAt(Main(), altBox);
    EXPECT_NE(PixelAwayFromPointer(Main(), altBox), untickedAlt) << "Alt was not ticked";
    ClickAt(Main(), CentreOf(Folder(), L"button\\button_n.png", 419, 258));   // Apply
    ASSERT_TRUE(WaitUntil([&] { return ConfigHas(Folder(), "[HotKey]"); }, 3000));
    EXPECT_TRUE(ConfigHas(Folder(), "KB_Alt=1")) << Folder().ReadFile(L"config.ini");
    EXPECT_TRUE(ConfigHas(Folder(), "KB_Key=58")) << Folder().ReadFile(L"config.ini");
    ASSERT_TRUE(WaitUntil([&] { return Folder().LogLines("zamrel SetHotKey").size() >= registrations + 2; }, 3000));
    const std::vector<std::string> sets = Folder().LogLines("zamrel SetHotKey");
    EXPECT_NE(sets[registrations].find("message=0x8065 key=0xDC flag=0x1 modifiers=0x5"), std::string::npos)
        << sets[registrations];

    const std::string saved = Folder().ReadFile(L"config.ini");
    ClickAt(Main(), CentreOf(Folder(), L"button\\button_n.png", 281, 258));   // Default
    Sleep(300);
    EXPECT_EQ(PixelAwayFromPointer(Main(), altBox), untickedAlt) << "Default left Alt ticked";
    EXPECT_EQ(Folder().ReadFile(L"config.ini"), saved) << "Default saved";
    EXPECT_EQ(Folder().LogLines("zamrel SetHotKey").size(), registrations + 2) << "Default registered";
    EXPECT_TRUE(Close());
}

TEST_F(MainWindow, CloseButtonHidesTheWindowAndItsShadow) {
    ASSERT_NO_FATAL_FAILURE(StartAndOpen());
    const HWND shadow = Program().Window(L"TForm3");
    ASSERT_TRUE(shadow);
    ClickAt(Main(), CentreOf(Folder(), L"button\\x_n.png", 527, 19));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(Main()) && !IsWindowVisible(shadow); }, 3000));
    EXPECT_TRUE(Program().Process().Running());
    EXPECT_TRUE(Close());
}


TEST_F(MainWindow, ChoosingAnotherKeyAndApplyRegistersIt) {
    ASSERT_NO_FATAL_FAILURE(StartAndOpen());
    const std::size_t registrations = Folder().LogLines("zamrel SetHotKey").size();

    // The keyboard switch's key box: its drop-down button, then the item above the
    // chosen "\" in the list that opens below the box, "/".
    ClickAt(Main(), POINT{255, 189});
    Sleep(300);
    ClickAt(Main(), POINT{180, 247});
    ClickAt(Main(), CentreOf(Folder(), L"button\\button_n.png", 419, 258));   // Apply
    ASSERT_TRUE(WaitUntil([&] { return ConfigHas(Folder(), "[HotKey]"); }, 3000));
    EXPECT_TRUE(ConfigHas(Folder(), "KB_Key=57")) << Folder().ReadFile(L"config.ini");
    EXPECT_TRUE(ConfigHas(Folder(), "DV_Key=59")) << Folder().ReadFile(L"config.ini");
    ASSERT_TRUE(WaitUntil([&] { return Folder().LogLines("zamrel SetHotKey").size() >= registrations + 2; }, 3000));
    const std::vector<std::string> sets = Folder().LogLines("zamrel SetHotKey");
    EXPECT_NE(sets[registrations].find("message=0x8065 key=0xBF flag=0x1 modifiers=0x4"), std::string::npos)
        << sets[registrations];
    EXPECT_TRUE(Close());
}

TEST_F(MainWindow, AboutPageShowsTheStatusButtonOnlyWithDebugTxt) {
    std::vector<std::uint32_t> button[2], version[2];
    for (const bool withDebugFile : {false, true}) {
        Renew();
        if (withDebugFile) Folder().WriteFile(L"debug.txt", "");
        ASSERT_NO_FATAL_FAILURE(StartAndOpen());
        ClickAt(Main(), TabCentre(Folder(), 2));
        PixelAwayFromPointer(Main(), POINT{0, 0});
        const WindowPicture shown(Main());
        ASSERT_FALSE(shown.Empty());
        const RECT buttonRect = SkinRect(Folder(), L"button\\button_n.png", 120, 110);
        button[withDebugFile ? 1 : 0] = shown.Area(buttonRect);
        // The version text left of the button, the same either way.
        version[withDebugFile ? 1 : 0] = shown.Area(RECT{20, buttonRect.top, buttonRect.left - 2, buttonRect.bottom});
        if (withDebugFile)
            drive::WriteScreenPng(std::wstring(DRAVO_SCREENSHOT_DIR) + L"main_page2_debug.png", RectOf(Main()));
        EXPECT_TRUE(Close());
    }
    ASSERT_FALSE(button[0].empty());
    EXPECT_NE(button[0], button[1]) << "the button's place looks the same with debug.txt";
    EXPECT_EQ(version[0], version[1]) << "the page changed beside the button";
    // Without debug.txt the place is plain page: one colour or nearly so.
    const auto [darkest, lightest] = std::minmax_element(button[0].begin(), button[0].end());
    EXPECT_LT((*lightest >> 8 & 0xFF) - (*darkest >> 8 & 0xFF), 24u) << "something is drawn where the button would be";
}

TEST_F(MainWindow, DraggingTheBackgroundMovesTheWindowAndTheShadowFollows) {
    ASSERT_NO_FATAL_FAILURE(StartAndOpen());
    const HWND shadow = Program().Window(L"TForm3");
    ASSERT_TRUE(shadow);
    const RECT before = RectOf(Main());

    SetCursorPos(before.left + 300, before.top + 30);   // the background, between the icon and the close button
    Sleep(150);
    INPUT press{};
    press.type = INPUT_MOUSE;
    press.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    SendInput(1, &press, sizeof press);
    Sleep(200);
    for (int step = 1; step <= 5; ++step) {
        SetCursorPos(before.left + 300 - 12 * step, before.top + 30 - 10 * step);
        Sleep(60);
    }
    INPUT release{};
    release.type = INPUT_MOUSE;
    release.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &release, sizeof release);

    ASSERT_TRUE(WaitUntil([&] { return RectOf(Main()).left != before.left; }, 3000)) << "the window did not move";
    Sleep(300);
    const RECT after = RectOf(Main());
    EXPECT_EQ(after.left, before.left - 60);
    EXPECT_EQ(after.top, before.top - 50);
    const RECT shadowRect = RectOf(shadow);
    EXPECT_EQ(shadowRect.left, after.left);
    EXPECT_EQ(shadowRect.top, after.top);
    EXPECT_TRUE(Close());
}
