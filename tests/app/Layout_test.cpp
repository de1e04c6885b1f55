// The panel's device, hot-key and settings operations on check boxes and key boxes
// that the test makes, against the stand-in device and keyboard-hook library.
#include "Layout.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "LayoutTesting.h"
#include "LmButton.h"
#include "Vyrcombobox.h"
#include "WindowTesting.h"

namespace {

using paneltest::PanelFixture;

// Adds to the base fixture the controls that the panel's operations read and write, stored
// straight into the panel's own fields. The base SetUp must run first, because these controls are
// built on mainForm and panel.
class PanelOperations : public PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        for (lm::LmCheckBox** box : Boxes()) *box = MakeBox();
        panel->btnApply = new lm::LmButton(mainForm);
        panel->btnApply->SetParent(mainForm);
        panel->btnApply->SetEnabled(false);
        panel->cbKBKey = MakeKeyBox(FKBKey);
        panel->cbDVKey = MakeKeyBox(FDVKey);
        mainForm->SetBounds(0, 0, 400, 300);
        mainForm->Show();
    }
    void TearDown() override {
        FKBKey.reset();   // the key boxes go before the form that owns their parts
        FDVKey.reset();
        PanelFixture::TearDown();
    }

    // In the order of config.ini: the six modifiers, Show, Startup.
    std::array<lm::LmCheckBox**, 8> Boxes() {
        // The order is a contract: the ticks in kLoadCases and the first six indexes in the
        // SaveConfig test match it by position. Index 3, for example, is DV_Ctrl.
        return {&panel->chkKBCtrl, &panel->chkKBAlt, &panel->chkKBShift, &panel->chkDVCtrl,
                &panel->chkDVAlt,  &panel->chkDVShift, &panel->chkShow,  &panel->chkStartup};
    }
    std::vector<bool> Ticks() {
        std::vector<bool> ticks;
        for (lm::LmCheckBox** box : Boxes()) ticks.push_back((*box)->GetChecked());
        return ticks;
    }
    // SetChecked does not stand in for a click: the SaveConfig test ticks Show this way and still
    // finds nothing stored under Setting.
    void TickAll(bool ticked) {
        for (lm::LmCheckBox** box : Boxes()) (*box)->SetChecked(ticked);
    }
    // Goes through the window's messages, so the control needs a handle, and Pump has to run
    // before the effect can be checked. The point (4, 4) lies inside the 16 by 16 boxes.
    void Click(TWinControl* control) {
        wintest::PostLeftClick(control->Handle(), {4, 4}, {4, 4});
        wintest::Pump(20);
    }

private:
    lm::LmCheckBox* MakeBox() {
        auto* box = new lm::LmCheckBox(mainForm);   // the form frees it
        box->SetParent(mainForm);
        // Moves down before it places, so the eight boxes get tops from 20 to 160. At 16 pixels
        // high they do not overlap, and a click reaches only the box it was meant for.
        box->SetBounds(10, FNextTop += 20, 16, 16);
        box->OnClick = TNotifyEvent(panel.get(), &layout::OnCheckBoxClick);   // as the panel's build does
        return box;
    }
    // The fixture keeps ownership through the reference passed in, and the panel gets only the raw
    // pointer. FillKeyList runs here so that a test can select an entry by index.
    lm::VyrComboBoxRegular* MakeKeyBox(std::unique_ptr<lm::VyrComboBoxRegular>& box) {
        box = std::make_unique<lm::VyrComboBoxRegular>();
        box->Initialize(mainForm, paneltest::BuiltSkins() + L"combobox\\");
        box->SetParent(mainForm);
        panel->FillKeyList(box.get());
        return box.get();
    }

    int FNextTop = 0;
    std::unique_ptr<lm::VyrComboBoxRegular> FKBKey;
    std::unique_ptr<lm::VyrComboBoxRegular> FDVKey;
};

struct LoadCase {
    const char* name;
    const char* config;   // nullptr: no config.ini
    std::vector<bool> ticks;
    const char* kbKey;
    const char* dvKey;
};

// An entry missing from the file takes its default: both Ctrl boxes ticked, the other six clear. A
// box is ticked when the number at the start of its value is 1, so 01, +1 and 1abc tick it while
// 2, -1, abc and 99999999999 do not. Key numbers 0 to 69 are list positions from F1 to Pause; 70,
// 99 and -5 select nothing. Text without a leading number, as in KB_Key=F1 or an empty value,
// counts as 0 and so gives F1.
const LoadCase kLoadCases[] = {
    {"no file", nullptr, {true, false, false, true, false, false, false, false}, "\\", "Back"},
    {"empty file", "", {true, false, false, true, false, false, false, false}, "\\", "Back"},
    {"values of every kind",
     "[HotKey]\r\nKB_Ctrl=2\r\nKB_Alt=01\r\nKB_Shift=+1\r\nDV_Ctrl=abc\r\nDV_Alt=1abc\r\nDV_Shift=-1\r\n"
     "KB_Key=0\r\nDV_Key=69\r\n[Setting]\r\nShow=1\r\nStartup=99999999999\r\n",
     {false, true, true, false, true, false, true, false}, "F1", "Pause"},
    {"keys outside the list", "[HotKey]\r\nKB_Key=99\r\nDV_Key=-5\r\n",
     {true, false, false, true, false, false, false, false}, "", ""},
    {"keys just outside and at the end", "[HotKey]\r\nKB_Key=70\r\nDV_Key=69\r\n",
     {true, false, false, true, false, false, false, false}, "", "Pause"},
    {"keys as words", "[HotKey]\r\nKB_Key=F1\r\nDV_Key=\r\n",
     {true, false, false, true, false, false, false, false}, "F1", "F1"},
};

TEST_F(PanelOperations, LoadConfigSetsEveryBoxFromTheFileOrItsDefault) {
    for (const LoadCase& c : kLoadCases) {
        DeleteFileW((folder.Path() + L"config.ini").c_str());
        if (c.config) folder.WriteConfig(c.config);
        TickAll(true);   // loading must untick what the file does not tick
        // Position 5 is neither the first entry nor the last, so a row that expects F1, Pause or
        // no text passes only if loading changed the selection.
        panel->cbKBKey->SetItemIndex(5);
        panel->cbDVKey->SetItemIndex(5);

        panel->LoadConfig();

        EXPECT_EQ(Ticks(), c.ticks) << c.name;
        EXPECT_EQ(WideToUtf8(panel->cbKBKey->GetText()), c.kbKey) << c.name;
        EXPECT_EQ(WideToUtf8(panel->cbDVKey->GetText()), c.dvKey) << c.name;
    }
    EXPECT_TRUE(device.pauses.empty());
}

TEST_F(PanelOperations, SaveConfigWritesWhatTheBoxesShowAndNothingElse) {
    const bool ticks[] = {false, true, false, true, true, true};
    for (int i = 0; i < 6; ++i) (*Boxes()[i])->SetChecked(ticks[i]);
    // Show is ticked here but must not reach the file: SaveConfig covers the HotKey section, and
    // Show and Startup are written by their own clicks.
    panel->chkShow->SetChecked(true);
    panel->cbKBKey->SetItemIndex(22);
    // No selection is stored as -1, which lies outside the list and so loads back as no selection.
    panel->cbDVKey->SetItemIndex(-1);

    panel->SaveConfig();

    const std::pair<const wchar_t*, const char*> expected[] = {
        {L"KB_Ctrl", "0"}, {L"KB_Alt", "1"},   {L"KB_Shift", "0"}, {L"DV_Ctrl", "1"},
        {L"DV_Alt", "1"},  {L"DV_Shift", "1"}, {L"KB_Key", "22"},  {L"DV_Key", "-1"}};
    for (const auto& [key, value] : expected) EXPECT_EQ(folder.Stored(L"HotKey", key), value) << WideToUtf8(key);
    EXPECT_EQ(folder.Stored(L"Setting", L"Show"), "(none)");
    EXPECT_EQ(folder.Stored(L"Setting", L"Startup"), "(none)");

    panel->LoadConfig();   // and it reads back as it was
    EXPECT_EQ(panel->cbKBKey->GetItemIndex(), 22);
    EXPECT_EQ(panel->cbDVKey->GetItemIndex(), -1);
    EXPECT_TRUE(panel->chkKBAlt->GetChecked());
    EXPECT_FALSE(panel->chkKBCtrl->GetChecked());
}

TEST_F(PanelOperations, ClickingAModifierEnablesApplyAndWritesNothing) {
    Click(panel->chkDVShift);
    EXPECT_TRUE(panel->chkDVShift->GetChecked());
    EXPECT_TRUE(panel->btnApply->Enabled());
    EXPECT_FALSE(folder.HasConfig());
}

TEST_F(PanelOperations, ClickingShowOrStartupWritesItAtOnce) {
    Click(panel->chkStartup);
    EXPECT_EQ(folder.Stored(L"Setting", L"Startup"), "1");
    // Only the clicked box is written; the other one gets no entry until its own click.
    EXPECT_EQ(folder.Stored(L"Setting", L"Show"), "(none)");
    EXPECT_FALSE(panel->btnApply->Enabled());

    Click(panel->chkShow);
    EXPECT_EQ(folder.Stored(L"Setting", L"Show"), "1");
    Click(panel->chkStartup);
    EXPECT_EQ(folder.Stored(L"Setting", L"Startup"), "0");
    EXPECT_EQ(folder.Stored(L"Setting", L"Show"), "1");
    EXPECT_EQ(folder.Stored(L"HotKey", L"KB_Ctrl"), "(none)");
}

TEST_F(PanelOperations, TickingShowShowsTheStatusWindowOnlyWhileTheKeyboardIsInTheDisplay) {
    Click(panel->chkShow);   // keyboard with Windows: the window stays hidden
    EXPECT_FALSE(statusForm->Visible());
    EXPECT_EQ(device.pauses, std::vector<std::uint32_t>{300}) << "no display query after a no";

    // Unticks Show so that the next click ticks it again. SwitchOSD has to precede SwitchKeyboard,
    // since the keyboard stays with Windows while the display is off. The pauses of these steps
    // are cleared so that only the last click is counted.
    Click(panel->chkShow);
    panel->SwitchOSD();
    panel->SwitchKeyboard();
    device.pauses.clear();
    Click(panel->chkShow);
    EXPECT_TRUE(statusForm->Visible());
    EXPECT_EQ(device.pauses, (std::vector<std::uint32_t>{300, 300}));

    Click(panel->chkShow);   // unticking hides it while the display is on
    EXPECT_FALSE(statusForm->Visible());
    EXPECT_EQ(folder.Stored(L"Setting", L"Show"), "0");
}

TEST_F(PanelOperations, DeviceQueriesAndCommandsFollowTheSimulatedDevice) {
    EXPECT_TRUE(panel->IsDravoConneted());
    EXPECT_FALSE(panel->IsOSDOn());
    panel->SwitchKeyboard();   // with the display off the routing stays
    EXPECT_FALSE(panel->IsKeyBoardInOSD());
    panel->SwitchOSD();
    panel->SwitchKeyboard();
    EXPECT_TRUE(panel->IsOSDOn());
    EXPECT_TRUE(panel->IsKeyBoardInOSD());
    panel->SwitchOSD();   // the display off gives the keyboard back
    EXPECT_FALSE(panel->IsKeyBoardInOSD());

    // Ten calls above reach the device, six queries and four switches, and each waits once for
    // 300. The parentheses matter: braces would make a list of the two numbers 10 and 300.
    EXPECT_EQ(device.pauses, std::vector<std::uint32_t>(10, 300));
    EXPECT_EQ(device.debugTexts, (std::vector<std::string>{"SwitchOSD\n", "SwitchOSD\n"}));
    EXPECT_FALSE(panel->IsConnected()) << "set only by SetOnline";
    EXPECT_FALSE(panel->IsShowChecked());
    panel->chkShow->SetChecked(true);
    EXPECT_TRUE(panel->IsShowChecked());
}

struct ApplyCase {
    const char* name;
    const char* config;
    std::vector<std::string> calls;   // with WINDOW for the main window's handle
};

// In the calls, Ctrl gives modifier 0x4, Shift 0x10 and all three 0x15, which leaves 0x1 for Alt.
// The table value holds the keyboard-switch key in its low 16 bits and the display key in its high
// 16 bits: with no keyboard-switch key the third row writes 0x4522 above 0x0000, and the second
// row, without a display key, writes only 0x0477. A key that is not in the list is not registered,
// but the table is still written.
const ApplyCase kApplyCases[] = {
    {"the defaults",
     "",
     {"zamrel ClearHotKey", "zamrel SetHotKey window=WINDOW message=0x8065 key=0xDC flag=0x1 modifiers=0x4 -> result=1",
      "zamrel SetHotKey window=WINDOW message=0x8066 key=0x8 flag=0x1 modifiers=0x4 -> result=1",
      "VYACPI Write function=0x13060002 value=0x10 flag=0x1 -> result=0x1",
      "VYACPI Write function=0x13060001 value=0x2A113111 flag=0x1 -> result=0x1"}},
    {"every modifier, and a display key outside the list",
     "[HotKey]\r\nKB_Ctrl=1\r\nKB_Alt=1\r\nKB_Shift=1\r\nKB_Key=22\r\nDV_Key=99\r\n",
     {"zamrel ClearHotKey", "zamrel SetHotKey window=WINDOW message=0x8065 key=0x41 flag=0x1 modifiers=0x15 -> result=1",
      "VYACPI Write function=0x13060002 value=0x10 flag=0x1 -> result=0x1",
      "VYACPI Write function=0x13060001 value=0x477 flag=0x1 -> result=0x1"}},
    {"no keyboard-switch key, a bare display key",
     "[HotKey]\r\nKB_Key=-1\r\nDV_Ctrl=0\r\nDV_Shift=1\r\nDV_Key=11\r\n",
     {"zamrel ClearHotKey", "zamrel SetHotKey window=WINDOW message=0x8066 key=0x7B flag=0x1 modifiers=0x10 -> result=1",
      "VYACPI Write function=0x13060002 value=0x10 flag=0x1 -> result=0x1",
      "VYACPI Write function=0x13060001 value=0x45220000 flag=0x1 -> result=0x1"}},
};

TEST_F(PanelOperations, ApplyHotKeysRegistersTheBoxesAndWritesTheTableWithoutAPause) {
    for (const ApplyCase& c : kApplyCases) {
        folder.WriteConfig(c.config);
        panel->LoadConfig();
        // Lines logged before this point, by the fixture or by earlier rows, are left out of the
        // comparison.
        const std::size_t mark = log.Lines().size();

        panel->ApplyHotKeys();

        std::vector<std::string> expected;
        for (std::string call : c.calls) {
            const std::size_t at = call.find("WINDOW");
            if (at != std::string::npos) call.replace(at, 6, Window());
            expected.push_back(call);
        }
        EXPECT_EQ(LogSince(mark, {"zamrel", "VYACPI"}), expected) << c.name;
    }
    EXPECT_TRUE(device.pauses.empty());
    EXPECT_TRUE(device.debugTexts.empty());
}

}  // namespace
