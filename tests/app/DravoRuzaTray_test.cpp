// The tray controller with a real tray component and a stand-in for the shell's call.
#include "DravoRuzaTray.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SysUtils.h"
#include "Warning.h"
#include "WindowTesting.h"

namespace {

// What the shell was sent last, and whether it accepts additions.
struct FakeShell {
    static inline bool accepts = true;
    static inline int adds = 0;
    static inline int deletes = 0;
    static inline NOTIFYICONDATAW last{};
    static BOOL WINAPI Call(DWORD message, NOTIFYICONDATAW* data) {
        if (message == NIM_ADD) ++adds;
        if (message == NIM_DELETE) ++deletes;
        last = *data;
        return message == NIM_ADD ? accepts : TRUE;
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
        FakeShell::accepts = true;
        FakeShell::adds = 0;
        FakeShell::deletes = 0;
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

// What the shell broadcasts to every top-level window once it has (re)started.
UINT TaskbarCreated() { return RegisterWindowMessageW(L"TaskbarCreated"); }

TEST_F(TrayControlTest, AfterTheShellRestartsTheIconIsAddedOnceMoreOrRetriedWhenRefused) {
    IconBesideProgram icon;
    for (const bool accepted : {true, false}) {
        FakeShell::adds = 0;
        FakeShell::deletes = 0;
        FakeShell::accepts = true;
        CTrayControl tray;
        tray.Create();
        ASSERT_TRUE(tray.ShellWindow());
        FakeShell::accepts = accepted;
        SendMessageW(tray.ShellWindow(), TaskbarCreated(), 0, 0);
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

// Broadcasts the shell's restart from inside the menu's popup handler, where the
// tray component's window procedure is running, then fails there.
struct RestartDuringPopup {
    CTrayControl* tray = nullptr;
    lm::TsTrayIconW* iconDuringPopup = nullptr;
    int addsDuringPopup = 0;
    void Popup(TObject*) {
        SendMessageW(tray->ShellWindow(), TaskbarCreated(), 0, 0);
        iconDuringPopup = tray->TrayIcon();
        addsDuringPopup = FakeShell::adds;
        throw Exception(L"menu failed");
    }
};

TEST_F(TrayControlTest, ARestartHeardWhileTheMenuOpensIsActedOnAfterwards) {
    IconBesideProgram icon;
    CTrayControl tray;
    tray.Create();
    lm::TsTrayIconW* const before = tray.TrayIcon();
    RestartDuringPopup restart{&tray};
    tray.Menu()->OnPopup = TNotifyEvent(&restart, &RestartDuringPopup::Popup);
    EXPECT_THROW(tray.OnTrayMouseUp(nullptr, mbRight, {}, 0, 0), Exception);
    EXPECT_EQ(restart.iconDuringPopup, before) << "the component was freed under its own window procedure";
    EXPECT_EQ(restart.addsDuringPopup, 1);
    EXPECT_TRUE(wintest::PumpUntil([] { return FakeShell::adds == 2; }, 2000));
    EXPECT_TRUE(tray.TrayIcon()->GetVisible());
    tray.Destroy();
}

// Raises from the menu's popup handler, as a failing menu would.
struct FailingPopup {
    void Popup(TObject*) { throw Exception(L"menu failed"); }
};

TEST_F(TrayControlTest, AMenuThatRaisesLeavesTheNextReleaseToAct) {
    IconBesideProgram icon;
    CTrayControl tray;
    tray.Create();
    FailingPopup failing;
    tray.Menu()->OnPopup = TNotifyEvent(&failing, &FailingPopup::Popup);
    EXPECT_THROW(tray.OnTrayMouseUp(nullptr, mbRight, {}, 0, 0), Exception);
    tray.OnTrayMouseUp(nullptr, mbLeft, {}, 0, 0);
    EXPECT_EQ(recorder.shows, 1) << "the release after the failed menu was taken for one during it";
    tray.Destroy();
}

TEST_F(TrayControlTest, BeforeTheHelperWindowExistsThePopupHandlerSkipsIt) {
    ASSERT_EQ(WarningForm, nullptr);
    IconBesideProgram icon;
    CTrayControl tray;
    tray.Create();
    tray.OnMenuPopup(tray.Menu());
    SUCCEED() << "the menu may open";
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
