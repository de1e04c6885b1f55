// The tray controller with a real tray component and a stand-in for the shell's call.
#include "DravoRuzaTray.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SysUtils.h"

namespace {

// What the shell was sent last, and whether it accepts additions.
struct FakeShell {
    static inline bool accepts = true;
    static inline int adds = 0;
    static inline NOTIFYICONDATAW last{};
    static BOOL WINAPI Call(DWORD message, NOTIFYICONDATAW* data) {
        if (message == NIM_ADD) ++adds;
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
