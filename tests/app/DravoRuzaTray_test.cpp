// The tray controller with a real tray component and a stand-in for the shell's call.
#include "DravoRuzaTray.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "SysUtils.h"
#include "Warning.h"
#include "WindowTesting.h"

namespace {

// What the shell broadcasts to every top-level window once it has (re)started.
UINT TaskbarCreated() { return RegisterWindowMessageW(L"TaskbarCreated"); }

constexpr DWORD kNoCall = ~DWORD{0};

// A shell that keeps the icons it holds (by window and identifier), refuses a
// second add of one, and can restart inside one of its own calls: it then forgets
// its icons and broadcasts to the controller's window, which hears it while the
// call still waits for the shell, as every sent message is.
struct FakeShell {
    static inline bool accepts = true;
    static inline int adds = 0;
    static inline int deletes = 0;
    static inline NOTIFYICONDATAW last{};
    static inline std::set<std::pair<HWND, UINT>> icons;
    static inline DWORD restartDuring = kNoCall;   // the next call of this kind
    static inline CTrayControl* tray = nullptr;
    static inline int calls = 0;
    static inline bool actedInsideCall = false;

    static void Reset() {
        accepts = true;
        adds = 0;
        deletes = 0;
        icons.clear();
        restartDuring = kNoCall;
        tray = nullptr;
        calls = 0;
        actedInsideCall = false;
    }
    static BOOL WINAPI Call(DWORD message, NOTIFYICONDATAW* data) {
        ++calls;
        if (message == NIM_ADD) ++adds;
        if (message == NIM_DELETE) ++deletes;
        last = *data;
        if (message == restartDuring) {
            restartDuring = kNoCall;
            RestartWhileTheCallWaits();
        }
        const auto icon = std::make_pair(data->hWnd, data->uID);
        if (message == NIM_ADD) return accepts && icons.insert(icon).second;
        if (message == NIM_DELETE) return icons.erase(icon) > 0;
        return icons.count(icon) > 0;
    }
    static void Restart() {
        icons.clear();
        SendMessageW(tray->ShellWindow(), TaskbarCreated(), 0, 0);
    }
    // Neither a shell call nor a new component may follow inside the call (the
    // calling component could be freed under its own code).
    static void RestartWhileTheCallWaits() {
        lm::TsTrayIconW* const calling = tray->TrayIcon();
        const int callsBefore = calls;
        Restart();
        if (calls != callsBefore || tray->TrayIcon() != calling) actedInsideCall = true;
    }
    // The controller's icon is the one the shell shows, and the only one.
    static bool ShowsOnlyTheIconOf(const CTrayControl& control) {
        return icons.size() == 1 && icons.count({control.TrayIcon()->GetWindow(), kTrayIconId}) == 1;
    }
};

// resource\icon.ico beside the test program, as the controller reads it; only what
// this object made is removed again.
class IconBesideProgram {
public:
    IconBesideProgram() {
        const UnicodeString folder = ProgramFolderPath() + L"resource\\";
        FIcon = folder + L"icon.ico";
        FMadeFolder = CreateDirectoryW(folder.c_str(), nullptr) != FALSE;
        FFolder = folder;
        FMadeIcon = CopyFileW(DRAVO_ICON_FILE, FIcon.c_str(), TRUE) != FALSE;
    }
    ~IconBesideProgram() {
        if (FMadeIcon) DeleteFileW(FIcon.c_str());
        if (FMadeFolder) RemoveDirectoryW(FFolder.c_str());
    }
    bool Present() const { return FileExists(FIcon); }

private:
    UnicodeString FFolder;
    UnicodeString FIcon;
    bool FMadeFolder = false;
    bool FMadeIcon = false;
};

// No resource\icon.ico beside the test program while this object lives; an icon
// found there is put back afterwards.
class IconAwayFromProgram {
public:
    IconAwayFromProgram()
        : FIcon(ProgramFolderPath() + L"resource\\icon.ico"), FAside(FIcon + L".away") {
        FMoved = MoveFileExW(FIcon.c_str(), FAside.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
    }
    ~IconAwayFromProgram() {
        if (FMoved) MoveFileExW(FAside.c_str(), FIcon.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
    bool Absent() const { return !FileExists(FIcon); }

private:
    UnicodeString FIcon;
    UnicodeString FAside;
    bool FMoved = false;
};

// The application's errors go to a recorder of the test's own while this lives;
// beforeReturn runs inside the display, where a message box runs its loop.
class ShownErrors {
public:
    explicit ShownErrors(std::function<void()> beforeReturn = nullptr)
        : FPrevious(Application->SetExceptionDisplay([this, beforeReturn](const UnicodeString& text, const UnicodeString&) {
              texts.push_back(text);
              if (beforeReturn) beforeReturn();
          })) {}
    ~ShownErrors() { Application->SetExceptionDisplay(std::move(FPrevious)); }
    ShownErrors(const ShownErrors&) = delete;
    ShownErrors& operator=(const ShownErrors&) = delete;

    std::vector<UnicodeString> texts;

private:
    TApplication::TExceptionDisplay FPrevious;
};

struct Recorder {
    int shows = 0;
    int closes = 0;
    void Shown(TObject*) { ++shows; }
    void Closed(TObject*, TCloseAction& action) {
        ++closes;
        action = caNone;
    }
};

class TrayControlTest : public testing::Test {
protected:
    void SetUp() override {
        FakeShell::Reset();
        FPrevious = lm::SetShellNotifyIcon(&FakeShell::Call);
        FForm = std::make_unique<TForm1>(nullptr);
        Form1 = FForm.get();
        FForm->OnShow = TNotifyEvent(&recorder, &Recorder::Shown);
        FForm->OnClose = TCloseEvent(&recorder, &Recorder::Closed);
    }
    void TearDown() override {
        FForm.reset();
        Form1 = nullptr;
        lm::SetShellNotifyIcon(FPrevious);
    }

    Recorder recorder;
    std::unique_ptr<TForm1> FForm;

private:
    lm::TShellNotifyIcon FPrevious = nullptr;
};

}  // namespace

TEST_F(TrayControlTest, AddsTheIconWithItsTipAndCallbackAndBuildsTheMenu) {
    IconBesideProgram icon;
    ASSERT_TRUE(icon.Present());
    CTrayControl tray;
    tray.Create();
    ASSERT_TRUE(tray.TrayIcon());
    EXPECT_TRUE(tray.TrayIcon()->GetVisible());
    EXPECT_FALSE(tray.ReAddTimer()->Enabled());
    EXPECT_EQ(FakeShell::last.uID, 1u);
    EXPECT_EQ(FakeShell::last.uCallbackMessage, 1114u);
    EXPECT_STREQ(FakeShell::last.szTip, L"Dravo Ruza");
    ASSERT_TRUE(tray.Menu());
    ASSERT_EQ(tray.Menu()->Items()->Count(), 1);
    EXPECT_EQ(tray.Menu()->Items()->Items(0)->Tag(), 0);
    tray.Destroy();
}

TEST_F(TrayControlTest, RefusedIconIsAddedAgainByTheTimerWhichThenStaysOff) {
    IconBesideProgram icon;
    FakeShell::accepts = false;
    CTrayControl tray;
    tray.Create();
    EXPECT_FALSE(tray.TrayIcon()->GetVisible());
    EXPECT_TRUE(tray.ReAddTimer()->Enabled());
    EXPECT_EQ(tray.ReAddTimer()->Interval(), 5000u);

    tray.OnReAddTimer(nullptr);   // still refused
    EXPECT_TRUE(tray.ReAddTimer()->Enabled());
    FakeShell::accepts = true;
    tray.OnReAddTimer(nullptr);
    EXPECT_TRUE(tray.TrayIcon()->GetVisible());
    EXPECT_FALSE(tray.ReAddTimer()->Enabled());
    EXPECT_EQ(FakeShell::adds, 3);
    tray.Destroy();
}

TEST_F(TrayControlTest, LeftReleaseShowsTheMainWindowOtherButtonsDoNothing) {
    IconBesideProgram icon;
    CTrayControl tray;
    tray.Create();
    tray.OnTrayMouseUp(nullptr, mbMiddle, {}, 0, 0);
    EXPECT_EQ(recorder.shows, 0);
    tray.OnTrayMouseUp(nullptr, mbLeft, {}, 0, 0);
    EXPECT_EQ(recorder.shows, 1);
    tray.Destroy();
}

TEST_F(TrayControlTest, ExitClosesTheMainWindow) {
    IconBesideProgram icon;
    CTrayControl tray;
    tray.Create();
    tray.Menu()->Items()->Items(0)->Click();
    EXPECT_EQ(recorder.closes, 1);
    tray.Destroy();
}

TEST_F(TrayControlTest, DestroyFreesWhatCreateMadeAndLeavesTheTimerToTheForm) {
    IconBesideProgram icon;
    const int before = FForm->ComponentCount();
    CTrayControl tray;
    tray.Create();
    EXPECT_EQ(FForm->ComponentCount(), before + 4);   // timer, tray icon, menu, item
    tray.Destroy();
    EXPECT_EQ(FForm->ComponentCount(), before + 1);
    EXPECT_FALSE(tray.TrayIcon());
    EXPECT_FALSE(tray.Menu());
    tray.Destroy();   // a second time: nothing left to free
}

TEST_F(TrayControlTest, MissingIconEndsCreateWithTheErrorAndDestroyStillWorks) {
    IconAwayFromProgram away;
    ASSERT_TRUE(away.Absent());
    CTrayControl tray;
    EXPECT_THROW(tray.Create(), Exception);
    EXPECT_FALSE(tray.TrayIcon());
    EXPECT_EQ(FakeShell::adds, 0);
    tray.Destroy();
}

TEST_F(TrayControlTest, AfterTheShellRestartsTheIconIsAddedOnceMoreOrRetriedWhenRefused) {
    IconBesideProgram icon;
    for (const bool accepted : {true, false}) {
        FakeShell::Reset();
        CTrayControl tray;
        FakeShell::tray = &tray;
        tray.Create();
        ASSERT_TRUE(tray.ShellWindow());
        FakeShell::accepts = accepted;
        // A burst of broadcasts is one restart; this shell kept the icon.
        for (int repeat = 0; repeat < 3; ++repeat) SendMessageW(tray.ShellWindow(), TaskbarCreated(), 0, 0);
        EXPECT_TRUE(wintest::PumpUntil([] { return FakeShell::adds == 2; }, 2000)) << "accepted " << accepted;
        wintest::Pump(50);
        EXPECT_EQ(FakeShell::adds, 2) << "accepted " << accepted;
        EXPECT_EQ(FakeShell::deletes, 1) << "the icon the old shell may still show";
        ASSERT_TRUE(tray.TrayIcon());
        EXPECT_EQ(tray.TrayIcon()->GetVisible(), accepted);
        EXPECT_EQ(tray.ReAddTimer()->Enabled(), !accepted);
        EXPECT_STREQ(FakeShell::last.szTip, L"Dravo Ruza");

        // The new icon's window still turns a left release into the main window.
        const int shows = recorder.shows;
        SendMessageW(tray.TrayIcon()->GetWindow(), kTrayCallbackMessage, kTrayIconId, WM_LBUTTONUP);
        EXPECT_EQ(recorder.shows, shows + 1);
        tray.Destroy();
    }
}

// Where the shell restarts: inside which of its calls, and whether the first add
// was refused (the re-add timer then runs).
struct RestartCase {
    const char* name;
    DWORD restartDuring;   // kNoCall: a broadcast from outside any call
    bool firstAddRefused;
};

void PrintTo(const RestartCase& restart, std::ostream* out) { *out << restart.name; }

class TrayRestartTest : public TrayControlTest, public testing::WithParamInterface<RestartCase> {};

// Brings about the case's restart: a retry of the re-add timer, or the restart's
// own rebuild, with the shell restarting inside the chosen call.
void RestartAsIn(const RestartCase& restart, CTrayControl& tray) {
    FakeShell::accepts = true;
    FakeShell::restartDuring = restart.restartDuring;
    if (restart.restartDuring == NIM_ADD)
        tray.OnReAddTimer(nullptr);
    else
        FakeShell::Restart();
}

TEST_P(TrayRestartTest, EndsWithTheIconShownOnceAndAnswering) {
    const RestartCase& restart = GetParam();
    IconBesideProgram icon;
    CTrayControl tray;
    FakeShell::tray = &tray;
    FakeShell::accepts = !restart.firstAddRefused;
    tray.Create();
    ASSERT_EQ(tray.ReAddTimer()->Enabled(), restart.firstAddRefused);

    RestartAsIn(restart, tray);
    EXPECT_FALSE(FakeShell::actedInsideCall) << "the restart was acted on inside the component's own shell call";
    EXPECT_TRUE(wintest::PumpUntil([&] { return FakeShell::ShowsOnlyTheIconOf(tray); }, 2000));
    wintest::Pump(50);   // anything still queued
    EXPECT_TRUE(FakeShell::ShowsOnlyTheIconOf(tray)) << FakeShell::icons.size() << " icons";
    EXPECT_TRUE(tray.TrayIcon()->GetVisible());
    EXPECT_FALSE(tray.ReAddTimer()->Enabled()) << "the icon is shown, yet the re-add timer runs";

    SendMessageW(tray.TrayIcon()->GetWindow(), kTrayCallbackMessage, kTrayIconId, WM_LBUTTONUP);
    EXPECT_EQ(recorder.shows, 1);
    tray.Destroy();
    EXPECT_TRUE(FakeShell::icons.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Restarts, TrayRestartTest,
    testing::Values(RestartCase{"InsideTheReAddTimersAdd", NIM_ADD, true},
                    RestartCase{"InsideTheRestartsOwnDelete", NIM_DELETE, false},
                    RestartCase{"WhileTheReAddTimerRuns", kNoCall, true}),
    [](const testing::TestParamInfo<RestartCase>& testCase) { return std::string(testCase.param.name); });

// Refuses every window that this thread makes while it lives.
class RefuseNewWindows {
public:
    RefuseNewWindows() : FHook(SetWindowsHookExW(WH_CBT, &Refuse, nullptr, GetCurrentThreadId())) {}
    ~RefuseNewWindows() { UnhookWindowsHookEx(FHook); }
    RefuseNewWindows(const RefuseNewWindows&) = delete;
    RefuseNewWindows& operator=(const RefuseNewWindows&) = delete;
    bool Hooked() const { return FHook != nullptr; }

private:
    static LRESULT CALLBACK Refuse(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_CREATEWND) return 1;
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK FHook;
};

TEST_F(TrayControlTest, ARestartThatCannotMakeTheNewIconKeepsTheOldOneForTheTimer) {
    IconBesideProgram icon;
    ShownErrors shown;
    CTrayControl tray;
    FakeShell::tray = &tray;
    tray.Create();
    lm::TsTrayIconW* const before = tray.TrayIcon();
    {
        RefuseNewWindows refuse;
        ASSERT_TRUE(refuse.Hooked());
        FakeShell::Restart();
        EXPECT_TRUE(wintest::PumpUntil([&] { return !shown.texts.empty(); }, 2000)) << "the failure was not reported";
    }
    EXPECT_EQ(tray.TrayIcon(), before);
    ASSERT_TRUE(tray.TrayIcon());
    tray.OnReAddTimer(nullptr);
    tray.Destroy();
}

// Broadcasts the shell's restart from inside the menu's popup handler, where the
// tray component's window procedure is running, handles the queue as the menu's
// own loop would, then fails there.
struct RestartDuringPopup {
    CTrayControl* tray = nullptr;
    lm::TsTrayIconW* iconDuringPopup = nullptr;
    int addsDuringPopup = 0;
    void Popup(TObject*) {
        SendMessageW(tray->ShellWindow(), TaskbarCreated(), 0, 0);
        wintest::Pump(50);
        iconDuringPopup = tray->TrayIcon();
        addsDuringPopup = FakeShell::adds;
        throw Exception(L"menu failed");
    }
};

TEST_F(TrayControlTest, ARestartHeardWhileTheMenuOpensIsActedOnAfterwards) {
    IconBesideProgram icon;
    ShownErrors shown;
    CTrayControl tray;
    tray.Create();
    lm::TsTrayIconW* const before = tray.TrayIcon();
    RestartDuringPopup restart{&tray};
    tray.Menu()->OnPopup = TNotifyEvent(&restart, &RestartDuringPopup::Popup);
    tray.OnTrayMouseUp(nullptr, mbRight, {}, 0, 0);
    EXPECT_EQ(shown.texts, std::vector<UnicodeString>{L"menu failed"});
    EXPECT_EQ(restart.iconDuringPopup, before) << "the component was freed under its own window procedure";
    EXPECT_EQ(restart.addsDuringPopup, 1);
    EXPECT_TRUE(wintest::PumpUntil([] { return FakeShell::adds == 2; }, 2000));
    EXPECT_TRUE(tray.TrayIcon()->GetVisible());
    tray.Destroy();
}

// The error of a failing menu is shown inside the component's window procedure, by
// a box whose own loop handles what is queued and hears the shell meanwhile.
TEST_F(TrayControlTest, ARestartHeardUntilTheMenusErrorIsShownIsActedOnOnceTheComponentHasReturned) {
    IconBesideProgram icon;
    CTrayControl tray;
    tray.Create();
    lm::TsTrayIconW* const before = tray.TrayIcon();
    RestartDuringPopup restart{&tray};
    tray.Menu()->OnPopup = TNotifyEvent(&restart, &RestartDuringPopup::Popup);
    lm::TsTrayIconW* iconDuringBox = nullptr;
    ShownErrors shown([&] {
        SendMessageW(tray.ShellWindow(), TaskbarCreated(), 0, 0);
        wintest::Pump(50);
        iconDuringBox = tray.TrayIcon();
    });

    SendMessageW(before->GetWindow(), kTrayCallbackMessage, kTrayIconId, WM_RBUTTONUP);
    ASSERT_EQ(shown.texts, std::vector<UnicodeString>{L"menu failed"});
    EXPECT_EQ(iconDuringBox, before) << "the component was rebuilt under its own window procedure";
    EXPECT_TRUE(wintest::PumpUntil([] { return FakeShell::adds == 2; }, 2000)) << "the restart was lost";
    wintest::Pump(50);   // anything still queued
    EXPECT_EQ(FakeShell::adds, 2) << "one rebuild for the restarts heard meanwhile";
    EXPECT_TRUE(tray.TrayIcon()->GetVisible());
    tray.Destroy();
}

// Showing an error allocates on its way to the box, so it can fail too; here the
// first attempt raises, as such a failure would.
TEST_F(TrayControlTest, AFailureToShowTheMenusErrorLosesNoRestartHeardMeanwhileAndShowsNoSecondBox) {
    IconBesideProgram icon;
    CTrayControl tray;
    tray.Create();
    RestartDuringPopup restart{&tray};
    tray.Menu()->OnPopup = TNotifyEvent(&restart, &RestartDuringPopup::Popup);
    int attempts = 0;
    ShownErrors shown([&attempts] {
        if (++attempts == 1) throw std::bad_alloc();
    });

    SendMessageW(tray.TrayIcon()->GetWindow(), kTrayCallbackMessage, kTrayIconId, WM_RBUTTONUP);
    EXPECT_EQ(shown.texts, std::vector<UnicodeString>{L"menu failed"}) << "the failure left the mouse-up handler";
    EXPECT_TRUE(wintest::PumpUntil([] { return FakeShell::adds == 2; }, 2000)) << "the restart was lost";
    EXPECT_TRUE(tray.TrayIcon()->GetVisible());
    tray.Destroy();
}

// Raises from the menu's popup handler, as a failing menu would.
struct FailingPopup {
    void Popup(TObject*) { throw Exception(L"menu failed"); }
};

TEST_F(TrayControlTest, AMenuThatRaisesLeavesTheNextReleaseToAct) {
    IconBesideProgram icon;
    ShownErrors shown;
    CTrayControl tray;
    tray.Create();
    FailingPopup failing;
    tray.Menu()->OnPopup = TNotifyEvent(&failing, &FailingPopup::Popup);
    tray.OnTrayMouseUp(nullptr, mbRight, {}, 0, 0);
    EXPECT_EQ(shown.texts, std::vector<UnicodeString>{L"menu failed"});
    tray.OnTrayMouseUp(nullptr, mbLeft, {}, 0, 0);
    EXPECT_EQ(recorder.shows, 1) << "the release after the failed menu was taken for one during it";
    tray.Destroy();
}

// Any program may broadcast a number of the application range; the controller's
// window, a top-level one, gets it as this test sends it.
TEST_F(TrayControlTest, AnotherProgramsBroadcastOfWmApp1DoesNotRebuildTheIcon) {
    IconBesideProgram icon;
    CTrayControl tray;
    tray.Create();
    lm::TsTrayIconW* const before = tray.TrayIcon();
    SendMessageW(tray.ShellWindow(), WM_APP + 1, 0, 0);
    PostMessageW(tray.ShellWindow(), WM_APP + 1, 0, 0);
    wintest::Pump(100);
    EXPECT_EQ(tray.TrayIcon(), before);
    EXPECT_EQ(FakeShell::adds, 1);
    tray.Destroy();
}

TEST_F(TrayControlTest, BeforeTheHelperWindowExistsTheApplicationsWindowComesToTheFrontUnshown) {
    ASSERT_EQ(WarningForm, nullptr);
    IconBesideProgram icon;
    CTrayControl tray;
    tray.Create();
    TForm other(nullptr);
    other.Show();
    SetForegroundWindow(other.Handle());
    ASSERT_EQ(GetForegroundWindow(), other.Handle());

    tray.OnMenuPopup(tray.Menu());
    EXPECT_EQ(GetForegroundWindow(), Application->Handle());
    EXPECT_FALSE(IsWindowVisible(Application->Handle()));
    tray.Destroy();
}

// A child of the main window that, while it is freed with the window, asks the
// window to erase its background: the form's own procedure does (answer 1), the
// main window's procedure never does (answer 0).
class EraseOnDestroy : public TControl {
public:
    using TControl::TControl;
    ~EraseOnDestroy() override {
        if (HWND window = FWindow) {
            const HDC dc = GetDC(window);
            *FAnswer = SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
            ReleaseDC(window, dc);
        }
    }
    void Watch(HWND window, LRESULT* answer) {
        FWindow = window;
        FAnswer = answer;
    }

private:
    HWND FWindow = nullptr;
    LRESULT* FAnswer = nullptr;
};

TEST_F(TrayControlTest, AFreedMainWindowGetsItsLastMessagesThroughTheFormsOwnProcedure) {
    LRESULT answer = -1;
    auto* child = new EraseOnDestroy(FForm.get());
    child->SetParent(FForm.get());
    child->Watch(FForm->Handle(), &answer);
    FForm->WindowProc = TWndMethod(FForm.get(), &TForm1::MyWindowProc);
    FForm.reset();
    Form1 = nullptr;
    EXPECT_EQ(answer, 1);
}

// Records the messages that the main window's message map leaves to the default handling.
class DefaultWitness : public TForm1 {
public:
    using TForm1::TForm1;
    std::vector<UINT> defaulted;

protected:
    void DefaultHandler(TMessage& message) override {
        defaulted.push_back(message.Msg);
        TForm1::DefaultHandler(message);
    }
};

TEST(MainWindowMessageMap, Message0x408IsConsumedOthersGoToTheDefaultHandling) {
    DefaultWitness form(nullptr);
    for (UINT msg : {0x407u, 0x408u, 0x409u}) SendMessageW(form.Handle(), msg, 0, 0);
    EXPECT_EQ(form.defaulted, (std::vector<UINT>{0x407u, 0x409u}));
}
