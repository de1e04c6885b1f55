// The panel built on the main window from the real skins: its pages, its online
// state, its buttons, and a build stopped by a missing skin file.
#include "Layout.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ExtCtrls.h"
#include "LayoutTesting.h"
#include "LmButton.h"
#include "LmImage.h"
#include "StdCtrls.h"
#include "Vyrcombobox.h"
#include "WindowTesting.h"
#include "lingwa.h"

namespace {

using paneltest::PanelFixture;

// Adds a complete build from the real skins to the shared fixture, with helpers that act and read
// as a user would.
class BuiltPanel : public PanelFixture {
protected:
    // The steps depend on each other: the skins must be in the folder before the background loads
    // them, and Initialize needs the controls that BuildPanel makes. A test that wants its own
    // config.ini or debug mode sets it before calling this.
    void Build() {
        folder.CopySkins();
        panel->BuildBackground();
        panel->BuildPanel();
        panel->Initialize();
        mainForm->Show();
        wintest::Pump(20);
    }
    // The click is posted to the control's own window, so nothing happens until the pump handles
    // it; after the pump the test can check the result straight away.
    void Click(TWinControl* control) {
        wintest::PostLeftClick(control->Handle(), {6, 6}, {6, 6});
        wintest::Pump(20);
    }
    // The page controls that are visible, by name.
    std::vector<std::string> VisiblePageControls() {
        // The pointers are read afresh on each call and used without a null check, so Build must
        // have run. The two key boxes are kept apart and added last, and expected lists end with
        // them accordingly.
        const std::pair<const char*, TControl*> controls[] = {
            {"chkKBCtrl", panel->chkKBCtrl},       {"chkKBAlt", panel->chkKBAlt},
            {"chkKBShift", panel->chkKBShift},     {"chkDVCtrl", panel->chkDVCtrl},
            {"chkDVAlt", panel->chkDVAlt},         {"chkDVShift", panel->chkDVShift},
            {"lblKBCtrl", panel->lblKBCtrl},       {"lblKBAlt", panel->lblKBAlt},
            {"lblKBShift", panel->lblKBShift},     {"lblDVCtrl", panel->lblDVCtrl},
            {"lblDVAlt", panel->lblDVAlt},         {"lblDVShift", panel->lblDVShift},
            {"lblKeyboardSwitch", panel->lblKeyboardSwitch}, {"lblDravoOnOff", panel->lblDravoOnOff},
            {"chkShow", panel->chkShow},           {"chkStartup", panel->chkStartup},
            {"lblShow", panel->lblShow},           {"lblStartup", panel->lblStartup},
            {"lblVersion", panel->lblVersion},     {"hotKeyPageBack", panel->hotKeyPageBack},
            {"otherPageBack", panel->otherPageBack}, {"btnStatus", panel->btnStatus}};
        std::vector<std::string> visible;
        for (const auto& [name, control] : controls)
            if (control->Visible()) visible.push_back(name);
        if (panel->cbKBKey->Visible()) visible.push_back("cbKBKey");
        if (panel->cbDVKey->Visible()) visible.push_back("cbDVKey");
        return visible;
    }
    // The order is Ctrl, Alt, Shift for the keyboard switch, then the same three for the display
    // key.
    std::vector<bool> ModifierTicks() {
        std::vector<bool> ticks;
        for (lm::LmCheckBox* box : {panel->chkKBCtrl, panel->chkKBAlt, panel->chkKBShift, panel->chkDVCtrl,
                                    panel->chkDVAlt, panel->chkDVShift})
            ticks.push_back(box->GetChecked());
        return ticks;
    }
};

// These lists follow the order of VisiblePageControls, not that of the membership table: here
// lblVersion comes before otherPageBack.
const std::vector<std::string> kHotKeyPage = {
    "chkKBCtrl", "chkKBAlt", "chkKBShift", "chkDVCtrl", "chkDVAlt", "chkDVShift", "lblKBCtrl", "lblKBAlt",
    "lblKBShift", "lblDVCtrl", "lblDVAlt", "lblDVShift", "lblKeyboardSwitch", "lblDravoOnOff", "hotKeyPageBack",
    "cbKBKey", "cbDVKey"};
const std::vector<std::string> kSettingsPage = {"chkShow", "chkStartup", "lblShow", "lblStartup", "otherPageBack"};
const std::vector<std::string> kAboutPage = {"lblVersion", "otherPageBack"};

TEST_F(BuiltPanel, BuildsTheWindowAndPlacesTheControls) {
    Build();
    EXPECT_EQ(mainForm->Width(), panel->background->Width());
    EXPECT_EQ(mainForm->Height(), panel->background->Height());
    EXPECT_GT(panel->background->Width(), 0);
    // GetWindowRgn copies into a region that must already exist, hence the empty one. It returns
    // ERROR when the window has no region set.
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(GetWindowRgn(mainForm->Handle(), shape), ERROR) << "cut to the background's outline";
    DeleteObject(shape);

    // The tabs must touch: each starts where the one before it ends, whatever the widths of the
    // skins.
    EXPECT_EQ(panel->tabSetting->Left(), panel->tabHotKey->Left() + panel->tabHotKey->Width());
    EXPECT_EQ(panel->tabAbout->Left(), panel->tabSetting->Left() + panel->tabSetting->Width());
    EXPECT_TRUE(panel->tabHotKey->GetChecked());
    // 0x0101E4 marks the selected tab and 0x6D6D6D the others; the tab test below checks that the
    // colours change places.
    EXPECT_EQ(panel->tabHotKey->Font()->Color(), TColor(0x0101E4));
    EXPECT_EQ(panel->tabAbout->Font()->Color(), TColor(0x6D6D6D));
    EXPECT_EQ(panel->chkKBShift->Top(), 208);
    EXPECT_EQ(panel->chkDVShift->Top(), 214);
    EXPECT_EQ(panel->lblDVAlt->Left(), panel->chkDVAlt->Left() + panel->chkDVAlt->Width() + 5);
    EXPECT_EQ(panel->lblDVAlt->Top(), panel->chkDVAlt->Top() + 2);
    // 70 entries make 0 to 69 the usable indexes. With no config.ini the defaults apply: index 58
    // shows "\" and 59 shows "Back".
    EXPECT_EQ(panel->cbKBKey->GetItems()->Count(), 70);
    EXPECT_EQ(WideToUtf8(panel->cbKBKey->GetText()), "\\");
    EXPECT_EQ(WideToUtf8(panel->cbDVKey->GetText()), "Back");
    EXPECT_EQ(panel->cbKBKey->GetFont()->Color(), TColor(0xDCFF3B));
    EXPECT_EQ(WideToUtf8(panel->lblStatus->Caption()), WideToUtf8(TranslateString(L"STR_DRAVO_ONLINE")));
    EXPECT_FALSE(panel->lblStatus->Caption().empty());

    EXPECT_TRUE(panel->connected);
    EXPECT_TRUE(panel->onlineImage->Visible());
    EXPECT_FALSE(panel->offlineImage->Visible());
    EXPECT_FALSE(panel->btnApply->Enabled()) << "the key boxes' change while loading is undone";
    EXPECT_TRUE(panel->btnDefault->Enabled());
    EXPECT_EQ(device.pauses, std::vector<std::uint32_t>{300}) << "the connection is read once";
    // The build itself registers both default keys, so a test of later registrations has to look
    // only at the log lines added after it.
    EXPECT_EQ(LogSince(0, {"zamrel SetHotKey"}).size(), 2u);
}

TEST_F(BuiltPanel, TabsSwitchThePages) {
    Build();
    EXPECT_EQ(VisiblePageControls(), kHotKeyPage);
    EXPECT_EQ(panel->page, 0);

    Click(panel->tabSetting);
    EXPECT_EQ(panel->page, 1);
    EXPECT_EQ(VisiblePageControls(), kSettingsPage);
    EXPECT_FALSE(panel->btnDefault->Enabled());
    EXPECT_EQ(panel->tabSetting->Font()->Color(), TColor(0x0101E4));
    EXPECT_EQ(panel->tabHotKey->Font()->Color(), TColor(0x6D6D6D));

    Click(panel->tabAbout);
    EXPECT_EQ(panel->page, 2);
    EXPECT_EQ(VisiblePageControls(), kAboutPage) << "no Status button without debug mode";
    EXPECT_EQ(WideToUtf8(panel->lblVersion->Caption()), "Ver 1.00.03");

    Click(panel->tabHotKey);
    EXPECT_EQ(panel->page, 0);
    EXPECT_EQ(VisiblePageControls(), kHotKeyPage);
    EXPECT_TRUE(panel->btnDefault->Enabled());
    EXPECT_TRUE(panel->tabHotKey->GetChecked());
    EXPECT_FALSE(panel->tabAbout->GetChecked());

    // There is no page 3, so the page controls all hide, while the background and Apply, which
    // belong to no page, stay visible.
    panel->ShowPage(3);
    EXPECT_TRUE(VisiblePageControls().empty());
    EXPECT_TRUE(panel->background->Visible());
    EXPECT_TRUE(panel->btnApply->Visible());
}

// The same click has two outcomes. While the caption reads "Key In Win" the status window stays
// hidden; after the two switch calls the caption reads "Key In EC" and the window opens.
TEST_F(BuiltPanel, InDebugModeTheAboutPageHasTheStatusButton) {
    panel->debugMode = true;
    Build();
    Click(panel->tabAbout);
    std::vector<std::string> aboutPage = kAboutPage;
    aboutPage.push_back("btnStatus");
    EXPECT_EQ(VisiblePageControls(), aboutPage);

    Click(panel->btnStatus);   // the keyboard is with Windows
    EXPECT_EQ(WideToUtf8(panel->lblVersion->Caption()), "Key In Win");
    EXPECT_FALSE(statusForm->Visible());
    panel->SwitchOSD();
    panel->SwitchKeyboard();
    Click(panel->btnStatus);
    EXPECT_EQ(WideToUtf8(panel->lblVersion->Caption()), "Key In EC");
    EXPECT_TRUE(statusForm->Visible());
}

TEST_F(BuiltPanel, DefaultRestoresTheBoxesWithoutSavingAndApplySavesAndProgramsThem) {
    folder.WriteConfig("[HotKey]\r\nKB_Ctrl=0\r\nKB_Alt=1\r\nDV_Shift=1\r\nKB_Key=0\r\nDV_Key=1\r\n");
    Build();
    // Entries missing from the file fall back to their defaults: KB_Shift, DV_Ctrl and DV_Alt are
    // not written above, so they read 0, 1 and 0. Together with the written values this gives the
    // six ticks expected here.
    EXPECT_EQ(ModifierTicks(), (std::vector<bool>{false, true, false, true, false, true}));

    Click(panel->btnDefault);
    EXPECT_EQ(ModifierTicks(), (std::vector<bool>{true, false, false, true, false, false}));
    EXPECT_EQ(WideToUtf8(panel->cbKBKey->GetText()), "\\");
    EXPECT_EQ(WideToUtf8(panel->cbDVKey->GetText()), "Back");
    // Stored reads config.ini again, so these checks see the file and not the boxes, which already
    // show the defaults.
    EXPECT_EQ(folder.Stored(L"HotKey", L"KB_Key"), "0") << "Default saves nothing";
    EXPECT_EQ(folder.Stored(L"HotKey", L"KB_Alt"), "1");
    EXPECT_TRUE(panel->btnApply->Enabled()) << "the keys changed";

    // Marks the end of the log so far; without it the registrations made during Build would be
    // counted as well.
    const std::size_t mark = log.Lines().size();
    Click(panel->btnApply);
    EXPECT_FALSE(panel->btnApply->Enabled());
    EXPECT_EQ(folder.Stored(L"HotKey", L"KB_Key"), "58");
    EXPECT_EQ(folder.Stored(L"HotKey", L"DV_Key"), "59");
    EXPECT_EQ(folder.Stored(L"HotKey", L"KB_Alt"), "0");
    EXPECT_EQ(folder.Stored(L"HotKey", L"DV_Shift"), "0");
    // Apply clears the old keys before it registers the new ones, then programs the device. The
    // value has Ctrl+Back in its upper half, 2A11, and Ctrl+"\" in its lower, 3111. The prefixes
    // let through only writes to this one function.
    EXPECT_EQ(LogSince(mark, {"zamrel", "VYACPI Write function=0x13060001"}),
              (std::vector<std::string>{
                  "zamrel ClearHotKey",
                  "zamrel SetHotKey window=" + Window() + " message=0x8065 key=0xDC flag=0x1 modifiers=0x4 -> result=1",
                  "zamrel SetHotKey window=" + Window() + " message=0x8066 key=0x8 flag=0x1 modifiers=0x4 -> result=1",
                  "VYACPI Write function=0x13060001 value=0x2A113111 flag=0x1 -> result=0x1"}));
}

// A tab click loads the settings again, so index 3, which was never applied, is dropped. As no
// config.ini exists, the box returns to the default "\".
TEST_F(BuiltPanel, AChangeNotAppliedIsGoneAfterATabClick) {
    Build();
    // Setting the index from code also counts as a change: Apply is enabled at once, without any
    // message being pumped.
    panel->cbKBKey->SetItemIndex(3);
    EXPECT_TRUE(panel->btnApply->Enabled());
    Click(panel->tabSetting);
    EXPECT_FALSE(panel->btnApply->Enabled());
    EXPECT_FALSE(folder.HasConfig());
    Click(panel->tabHotKey);
    EXPECT_EQ(WideToUtf8(panel->cbKBKey->GetText()), "\\");
    EXPECT_FALSE(panel->btnApply->Enabled());
}

TEST_F(BuiltPanel, CloseHidesTheMainWindow) {
    Build();
    ASSERT_TRUE(mainForm->Visible());
    Click(panel->btnClose);
    // Looks at both the form's own flag and the state Windows reports, so the two cannot drift
    // apart unnoticed. The handle is still usable, since closing only hides the window.
    EXPECT_FALSE(mainForm->Visible());
    EXPECT_FALSE(IsWindowVisible(mainForm->Handle()));
}

// A left press on the background (where no control lies) drags the window, as its
// caption would; a right press does nothing.
TEST_F(BuiltPanel, ALeftDragOnTheBackgroundMovesTheWindow) {
    Build();
    mainForm->SetLeft(100);
    mainForm->SetTop(100);
    wintest::Pump(50);
    const TPoint grip = mainForm->ClientToScreen(Point(300, 30));
    // Stops the test if another window, or a control with a window of its own, covers the point;
    // the mouse input would go there instead.
    ASSERT_EQ(WindowFromPoint(POINT{grip.X, grip.Y}), mainForm->Handle());
    SetCursorPos(grip.X, grip.Y);
    wintest::Pump(50);

    wintest::SendMouse(MOUSEEVENTF_RIGHTDOWN);
    wintest::SendMouse(MOUSEEVENTF_RIGHTUP);
    wintest::Pump(100);
    RECT before{};
    GetWindowRect(mainForm->Handle(), &before);
    EXPECT_EQ(before.left, 100);

    // Windows runs a caption drag in a loop of its own that returns only when the button is
    // released, so the moves and the release have to come from a second thread. The first pause
    // gives that loop time to start.
    std::thread drag([&] {
        Sleep(200);
        SetCursorPos(grip.X + 40, grip.Y + 30);
        Sleep(100);
        wintest::SendMouse(MOUSEEVENTF_LEFTUP);
    });
    wintest::SendMouse(MOUSEEVENTF_LEFTDOWN);
    // Must last longer than the thread's 300 ms of pauses, so that the move and the release are
    // handled while messages are still being pumped.
    wintest::Pump(600);
    drag.join();
    wintest::Pump(50);
    RECT after{};
    GetWindowRect(mainForm->Handle(), &after);
    // The window must shift by exactly the cursor's path, 40 to the right and 30 down.
    EXPECT_EQ(after.left - before.left, 40);
    EXPECT_EQ(after.top - before.top, 30);
}

// The variable is set in the constructor because Google Test runs SetUp after it, so the library
// starts up already offline. The destructor runs after TearDown and removes it, so later tests are
// connected again.
class OfflinePanel : public BuiltPanel {
protected:
    OfflinePanel() { SetEnvironmentVariableW(L"DRAVO_SIM_CONNECTED", L"0"); }
    ~OfflinePanel() override { SetEnvironmentVariableW(L"DRAVO_SIM_CONNECTED", nullptr); }
};

TEST_F(OfflinePanel, DisablesWhatNeedsTheDeviceUntilTheHotKeyTabEnablesDefault) {
    // Index 1 differs from the default 58, so that Default makes a real change further down and
    // Apply becomes enabled.
    folder.WriteConfig("[HotKey]\r\nKB_Key=1\r\n");
    Build();
    EXPECT_FALSE(panel->connected);
    for (lm::LmCheckBox* box : {panel->chkKBCtrl, panel->chkKBAlt, panel->chkKBShift, panel->chkDVCtrl,
                                panel->chkDVAlt, panel->chkDVShift, panel->chkShow})
        EXPECT_FALSE(box->Enabled());
    EXPECT_FALSE(panel->cbKBKey->Enabled());
    EXPECT_FALSE(panel->cbDVKey->Enabled());
    EXPECT_FALSE(panel->btnDefault->Enabled());
    EXPECT_FALSE(panel->btnApply->Enabled());
    // Startup and the tabs stay usable offline, unlike the Show box and the key settings.
    EXPECT_TRUE(panel->chkStartup->Enabled());
    EXPECT_TRUE(panel->tabSetting->Enabled());
    EXPECT_TRUE(panel->offlineImage->Visible());
    EXPECT_FALSE(panel->onlineImage->Visible());
    EXPECT_EQ(WideToUtf8(panel->lblStatus->Caption()), WideToUtf8(TranslateString(L"STR_DRAVO_OFFLINE")));
    EXPECT_EQ(panel->lblStatus->Top(), 267);
    EXPECT_FALSE(panel->lblStatus->WordWrap());

    // Clicking the tab that is already selected enables Default again although the device is still
    // offline. From there Apply works too, and 58 is stored.
    Click(panel->tabHotKey);
    EXPECT_TRUE(panel->btnDefault->Enabled());
    Click(panel->btnDefault);   // F2 becomes "\"
    EXPECT_TRUE(panel->btnApply->Enabled());
    Click(panel->btnApply);
    EXPECT_EQ(folder.Stored(L"HotKey", L"KB_Key"), "58");
}

// Builds on the offline state, so both variables are set before SetUp; on the way out the language
// is removed first and then the connection setting.
class RussianPanel : public OfflinePanel {
protected:
    RussianPanel() { SetEnvironmentVariableW(L"DRAVO_SIM_LANG", L"Russian"); }
    ~RussianPanel() override { SetEnvironmentVariableW(L"DRAVO_SIM_LANG", nullptr); }
};

TEST_F(RussianPanel, TheStatusTextWrapsAndMovesWithTheConnection) {
    Build();
    EXPECT_TRUE(panel->lblStatus->WordWrap());
    EXPECT_EQ(panel->lblStatus->Width(), 200);
    EXPECT_EQ(panel->lblStatus->Top(), 262);
    // Called directly, with the simulated device still offline: the label must move from 262 to
    // 267 on the panel's state alone.
    panel->SetOnline(true);
    EXPECT_EQ(panel->lblStatus->Top(), 267);
}

// A skin file missing: the build stops with the file error at that control, and
// nothing the program may do afterwards touches a control that was not made.
struct MissingSkinCase {
    const wchar_t* file;   // under resource\ .
    bool inBackground;     // BuildBackground raises, else BuildPanel
};

// The folder does not tell which step opens a file: tab_bg02.png is needed by BuildBackground,
// setting_n.png by BuildPanel.
const MissingSkinCase kMissingSkins[] = {
    {L"background\\DV_bg02.png", true}, {L"status\\warning.png", true},    {L"tab\\tab_bg02.png", true},
    {L"tab\\setting_n.png", false},     {L"button\\x_n.png", false},       {L"checkbox\\check_c_un.png", false},
    {L"combobox\\combobox_bg01.png", false},
};

// Google Test finds this by its name and the argument's type. Without it a failing case would be
// printed as the raw bytes of the struct instead of the file name.
void PrintTo(const MissingSkinCase& c, std::ostream* out) { *out << WideToUtf8(c.file); }

// Derives from PanelFixture and not from BuiltPanel, since the build is meant to fail here and the
// test runs its steps itself.
class PanelWithMissingSkin : public PanelFixture, public ::testing::WithParamInterface<MissingSkinCase> {};

TEST_P(PanelWithMissingSkin, StopsTheBuildAndLeavesHandlersSafe) {
    const MissingSkinCase& c = GetParam();
    folder.CopySkins(c.file);
    try {
        // With a file of the second group this call must succeed and the exception come from
        // BuildPanel. An exception of another type is not caught here and fails the test.
        panel->BuildBackground();
        EXPECT_FALSE(c.inBackground) << "BuildBackground went through";
        panel->BuildPanel();
        ADD_FAILURE() << "BuildPanel went through";
    } catch (const EFOpenError&) {
    }
    // True for all the files listed, even the combo box skin: cbDVKey is still unmade wherever the
    // build stops.
    EXPECT_EQ(panel->cbDVKey, nullptr);
    if (c.inBackground) {
        EXPECT_EQ(panel->tabHotKey, nullptr);
    }

    // Taken after the failed build, so it holds null for whatever was not reached; the loop skips
    // those. Every control that does exist is sent to both handlers, including the one it would
    // not normally use.
    TObject* const senders[] = {panel->tabHotKey, panel->tabSetting, panel->tabAbout, panel->btnApply,
                                panel->btnDefault, panel->btnClose,  panel->btnStatus, panel->chkKBCtrl,
                                panel->chkShow,    panel->chkStartup, panel->background};
    for (TObject* sender : senders) {
        if (!sender) continue;
        panel->OnButtonClick(sender);
        panel->OnCheckBoxClick(sender);
    }
    for (int page = 0; page <= 2; ++page) panel->ShowPage(page);
    panel->SetOnline(false);
    // No sender is passed, and the key boxes may be missing as well; neither may cause a crash.
    panel->OnKBKeyChange(nullptr);
    panel->OnDVKeyChange(nullptr);
    EXPECT_FALSE(panel->IsShowChecked());
    panel->Initialize();
    panel->SaveConfig();
    // "(none)" is what Stored returns for a missing file as well as for a missing entry. It shows
    // that neither SaveConfig nor an earlier handler call wrote a tick for a box that does not
    // exist.
    if (!panel->chkKBCtrl) {
        EXPECT_EQ(folder.Stored(L"HotKey", L"KB_Ctrl"), "(none)") << "nothing made, nothing written";
    }
}

INSTANTIATE_TEST_SUITE_P(Skins, PanelWithMissingSkin, ::testing::ValuesIn(kMissingSkins),
                         [](const ::testing::TestParamInfo<MissingSkinCase>& testCase) {
                             // Test names may hold only letters, digits and underscores, so the
                             // other characters are dropped: tab\setting_n.png becomes
                             // tabsettingnpng. The names must also stay unique after that.
                             std::string name;
                             for (const char ch : WideToUtf8(testCase.param.file))
                                 if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                             return name;
                         });

}  // namespace
