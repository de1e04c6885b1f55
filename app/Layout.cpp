/*
 * Runs the main panel, carrying values between config.ini, the controls, the hot-key library and
 * the device. The controls are the state in the middle: LoadConfig fills them from the file, and
 * ApplyHotKeys and SaveConfig read them back. Hot-key edits wait for the Apply button, whereas the
 * Show and Startup switches are written at the click. Device calls go through Device(), so a
 * substituted port reaches them too. The controls must be built before Initialize, because those
 * still null are passed over without a message.
 */
#include "Layout.h"

#include <utility>

#include "DravoRuzaTray.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Func.h"
#include "IconWin.h"
#include "KWTool.h"
#include "KWUITool.h"
#include "Layout_logic.h"
#include "LmButton.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "Vyrcombobox.h"
#include "devicelink.h"
#include "lingwa.h"

// A build that stopped at a missing skin file leaves the later control fields
// null; every use of a control below goes through an ...IfMade function, which
// skips it then.
namespace {

// Made at the first device call that has no substitute port, then shared by later ones.
devicelink::SystemDevicePort& SystemDevice() {
    static devicelink::SystemDevicePort port;
    return port;
}

// A box that was not made counts as unticked.
bool GetCheckedIfMade(lm::LmCheckBox* box) { return box && box->GetChecked(); }

void SetCheckedIfMade(lm::LmCheckBox* box, bool ticked) {
    if (box) box->SetChecked(ticked);
}

template <typename Control>
void SetVisibleIfMade(Control* control, bool shown) {
    if (control) control->SetVisible(shown);
}

template <typename Control>
void SetEnabledIfMade(Control* control, bool enabled) {
    if (control) control->SetEnabled(enabled);
}

void SetCaptionIfMade(TControl* control, const UnicodeString& caption) {
    if (control) control->SetCaption(caption);
}

void SetFontColorIfMade(TControl* control, TColor color) {
    if (control) control->Font()->SetColor(color);
}

void SetItemIndexIfMade(lm::VyrComboBoxRegular* box, int index) {
    if (box) box->SetItemIndex(index);
}

// Joins without a separator, so folder has to end in a backslash.
ConfigFile ConfigIn(const UnicodeString& folder) { return ConfigFile(folder + kConfigFileName); }

// The status window's visibility only, without the form's bring-to-front.
TControl* AsControl(TForm2* form) { return form; }

constexpr TColor kActiveTabColor = 0x0101E4;
constexpr TColor kTabColor = 0x6D6D6D;

}  // namespace

layout::layout(TForm1* form) : mainForm(form), connected(false) {
    exeDir = ProgramFolderPath();
    // ApplyHotKeys dereferences this pointer, so it is set even if Load then fails; the manager's
    // calls do nothing in that case.
    hookManager = &zamrelManger::GetInstance();
    hookManager->Load();
    // Tested once here: adding or removing debug.txt later has no effect on this panel.
    debugMode = KWTool::GetInstance().IsDebugMode();
}

void layout::SetStatusWindow(TForm2* window) { statusForm = window; }

// The port is borrowed, not owned; nullptr returns to the program's own link.
void layout::SetDevicePort(devicelink::DevicePort* port) { FDevicePort = port; }

TForm* layout::MainWindow() const { return mainForm; }

devicelink::DevicePort& layout::Device() {
    // Chosen anew at each call, so a port set after construction is used from the next call on.
    if (FDevicePort) return *FDevicePort;
    return SystemDevice();
}

// ---- Device ---------------------------------------------------------------------

bool layout::IsKeyBoardInOSD() { return devicelink::IsKeyBoardInOSD(Device()); }
bool layout::IsOSDOn() { return devicelink::IsOSDOn(Device()); }
bool layout::IsDravoConneted() { return devicelink::IsDravoConneted(Device()); }
void layout::SwitchKeyboard() { devicelink::SwitchKeyboard(Device()); }
void layout::SwitchOSD() { devicelink::SwitchOSD(Device()); }
// The state last given to SetOnline, not a fresh question to the device.
bool layout::IsConnected() const { return connected; }
bool layout::IsShowChecked() const { return GetCheckedIfMade(chkShow); }

// ---- Hot keys -------------------------------------------------------------------

void layout::FillKeyList(lm::VyrComboBoxRegular* box) {
    if (!box) return;
    TListBoxStrings* items = box->GetItems();
    // Item positions follow kKeyList, and config.ini stores those positions, so reordering the
    // list changes what saved numbers mean. Call this once for a box, since Add appends.
    for (const KeyListEntry& key : kKeyList) items->Add(key.name);
}

int layout::KeyNameToVirtualKey(lm::VyrComboBoxRegular* box) {
    if (!box) return kNoVirtualKey;
    // Goes by the shown text rather than the item index.
    return VirtualKeyOfKeyName(box->GetText());
}

void layout::ApplyHotKeys() {
    // Gathers both choices from the controls, so edits count here even if they have not been
    // saved.
    HotKeyChoice keyboardSwitch;
    keyboardSwitch.virtualKey = KeyNameToVirtualKey(cbKBKey);
    keyboardSwitch.ctrl = GetCheckedIfMade(chkKBCtrl);
    keyboardSwitch.alt = GetCheckedIfMade(chkKBAlt);
    keyboardSwitch.shift = GetCheckedIfMade(chkKBShift);
    HotKeyChoice display;
    display.virtualKey = KeyNameToVirtualKey(cbDVKey);
    display.ctrl = GetCheckedIfMade(chkDVCtrl);
    display.alt = GetCheckedIfMade(chkDVAlt);
    display.shift = GetCheckedIfMade(chkDVShift);

    // The hook object lives just for this call and ties the hot keys to the main window, or to a
    // null window without a form. The leading :: below picks the free function; without it the
    // name would find this method.
    WindowHotKeyHook hook(*hookManager, mainForm ? MainWindow()->Handle() : nullptr);
    ::ApplyHotKeys(keyboardSwitch, display, hook, Device());
}

// ---- Settings -------------------------------------------------------------------

void layout::LoadConfig() {
    ConfigFile config = ConfigIn(exeDir);
    const PanelSettings settings = ReadPanelSettings(config);
    const HotKeySettings& keys = settings.hotKeys;
    const std::pair<lm::LmCheckBox*, bool> switches[] = {
        {chkKBCtrl, keys.kbCtrl}, {chkKBAlt, keys.kbAlt}, {chkKBShift, keys.kbShift}, {chkDVCtrl, keys.dvCtrl},
        {chkDVAlt, keys.dvAlt},   {chkDVShift, keys.dvShift}, {chkShow, settings.show}, {chkStartup, settings.startup}};
    for (const auto& [box, ticked] : switches) {
        // Clears the box first, so a ticked setting is reached from the unticked state whatever
        // the box showed before.
        SetCheckedIfMade(box, false);
        if (ticked) SetCheckedIfMade(box, true);
    }
    // The stored number is an item index, so FillKeyList must have run before this.
    SetItemIndexIfMade(cbKBKey, keys.kbKey);
    SetItemIndexIfMade(cbDVKey, keys.dvKey);
}

void layout::SaveConfig() {
    // A value whose control was not made stays as the file has it.
    ConfigFile config = ConfigIn(exeDir);
    // Covers the HotKey section; Show and Startup are stored by OnCheckBoxClick instead.
    const wchar_t* const section = L"HotKey";
    const std::pair<const wchar_t*, lm::LmCheckBox*> switches[] = {
        {L"KB_Ctrl", chkKBCtrl}, {L"KB_Alt", chkKBAlt}, {L"KB_Shift", chkKBShift},
        {L"DV_Ctrl", chkDVCtrl}, {L"DV_Alt", chkDVAlt}, {L"DV_Shift", chkDVShift}};
    for (const auto& [key, box] : switches)
        if (box) config.WriteValue(section, key, SwitchValueText(box->GetChecked()));
    // Saved as a list position, the form in which LoadConfig hands it back to SetItemIndexIfMade.
    const std::pair<const wchar_t*, lm::VyrComboBoxRegular*> keys[] = {{L"KB_Key", cbKBKey}, {L"DV_Key", cbDVKey}};
    for (const auto& [key, box] : keys)
        if (box) config.WriteValue(section, key, IntToStr(box->GetItemIndex()));
}

void layout::OnCheckBoxClick(TObject* Sender) {
    // Controls that were not made are null too, so a null Sender would match one of them below,
    // and the chkShow branch could then dereference null.
    if (!Sender) return;
    if (Sender == chkKBCtrl || Sender == chkKBAlt || Sender == chkKBShift || Sender == chkDVCtrl ||
        Sender == chkDVAlt || Sender == chkDVShift) {
        // A modifier change takes effect when Apply is clicked; until then neither the file nor
        // the registered hot keys change.
        SetEnabledIfMade(btnApply, true);
    } else if (Sender == chkShow) {
        const bool ticked = chkShow->GetChecked();
        ConfigFile config = ConfigIn(exeDir);
        WriteSwitchSetting(config, L"Show", ticked);
        // Unticking hides the status window without asking the device. Ticking shows it if the
        // keyboard is in the OSD and the OSD is on; the second query is skipped when the first
        // says no. If either says no, the window is left as it was.
        if (!ticked) {
            SetVisibleIfMade(AsControl(statusForm), false);
        } else if (IsKeyBoardInOSD() && IsOSDOn()) {
            SetVisibleIfMade(AsControl(statusForm), true);
        }
    } else if (Sender == chkStartup) {
        ConfigFile config = ConfigIn(exeDir);
        WriteSwitchSetting(config, L"Startup", chkStartup->GetChecked());
    }
}

// ---- Running --------------------------------------------------------------------

void layout::Initialize() {
    // Must come before ApplyHotKeys, which takes its choices from the controls filled here.
    LoadConfig();
    ApplyHotKeys();
    // Placed after the loading, so a change handler set off by it cannot leave Apply enabled.
    SetEnabledIfMade(btnApply, false);
    SetOnline(IsDravoConneted());
}

void layout::ShowPage(int p) {
    page = p;
    // Two passes, hiding first and showing second. In a single pass, a control listed for two
    // pages could be shown by its first row and hidden again by the next.
    for (const PageMembership& membership : kPageMemberships) SetPageControlVisible(membership.control, false);
    for (const PageMembership& membership : kPageMemberships)
        if (ShowsOnPage(membership, p, debugMode)) SetPageControlVisible(membership.control, true);
}

// Turns a name from the membership table into the control field, read at the time of the call
// because the fields are filled in during building. A new PageControl value needs a case here, or
// ShowPage leaves that control's visibility alone.
void layout::SetPageControlVisible(PageControl control, bool shown) {
    switch (control) {
    case PageControl::chkKBCtrl: return SetVisibleIfMade(chkKBCtrl, shown);
    case PageControl::chkKBAlt: return SetVisibleIfMade(chkKBAlt, shown);
    case PageControl::chkKBShift: return SetVisibleIfMade(chkKBShift, shown);
    case PageControl::chkDVCtrl: return SetVisibleIfMade(chkDVCtrl, shown);
    case PageControl::chkDVAlt: return SetVisibleIfMade(chkDVAlt, shown);
    case PageControl::chkDVShift: return SetVisibleIfMade(chkDVShift, shown);
    case PageControl::lblKBCtrl: return SetVisibleIfMade(lblKBCtrl, shown);
    case PageControl::lblKBAlt: return SetVisibleIfMade(lblKBAlt, shown);
    case PageControl::lblKBShift: return SetVisibleIfMade(lblKBShift, shown);
    case PageControl::lblDVCtrl: return SetVisibleIfMade(lblDVCtrl, shown);
    case PageControl::lblDVAlt: return SetVisibleIfMade(lblDVAlt, shown);
    case PageControl::lblDVShift: return SetVisibleIfMade(lblDVShift, shown);
    case PageControl::lblKeyboardSwitch: return SetVisibleIfMade(lblKeyboardSwitch, shown);
    case PageControl::lblDravoOnOff: return SetVisibleIfMade(lblDravoOnOff, shown);
    case PageControl::hotKeyPageBack: return SetVisibleIfMade(hotKeyPageBack, shown);
    case PageControl::cbKBKey: return SetVisibleIfMade(cbKBKey, shown);
    case PageControl::cbDVKey: return SetVisibleIfMade(cbDVKey, shown);
    case PageControl::chkShow: return SetVisibleIfMade(chkShow, shown);
    case PageControl::chkStartup: return SetVisibleIfMade(chkStartup, shown);
    case PageControl::lblShow: return SetVisibleIfMade(lblShow, shown);
    case PageControl::lblStartup: return SetVisibleIfMade(lblStartup, shown);
    case PageControl::otherPageBack: return SetVisibleIfMade(otherPageBack, shown);
    case PageControl::lblVersion: return SetVisibleIfMade(lblVersion, shown);
    case PageControl::btnStatus: return SetVisibleIfMade(btnStatus, shown);
    }
}

void layout::SetOnline(bool c) {
    // Kept for IsConnected. Startup and Apply are not switched below: the first stays usable
    // offline, and the second follows the edits.
    connected = c;
    for (lm::LmCheckBox* box : {chkKBCtrl, chkKBAlt, chkKBShift, chkDVCtrl, chkDVAlt, chkDVShift})
        SetEnabledIfMade(box, c);
    SetEnabledIfMade(cbKBKey, c);
    SetEnabledIfMade(cbDVKey, c);
    SetEnabledIfMade(chkShow, c);
    SetEnabledIfMade(btnDefault, c);

    SetCaptionIfMade(lblStatus, TranslateString(c ? L"STR_DRAVO_ONLINE" : L"STR_DRAVO_OFFLINE"));
    SetVisibleIfMade(onlineImage, c);
    SetVisibleIfMade(offlineImage, !c);
    // The Russian text wraps, so its label moves up 5 pixels, from 267 to 262, when the offline
    // text is shown.
    if (lblStatus && KWUITool::GetInstance().GetLanguage() == kRussian)
        lblStatus->SetTop(c ? kStatusTopOnline : kStatusTopOffline);
}

// ---- Handlers -------------------------------------------------------------------

void layout::OnBackgroundMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
    // Other mouse buttons do not drag, and without a form there is no window to move.
    if (Button != mbLeft || !mainForm) return;
    // The system then moves the window as if its caption had been grabbed.
    ReleaseCapture();
    // Needs the capture released first, or the mouse messages would keep going to the pressed
    // control. The call returns when the move ends.
    SendMessageW(MainWindow()->Handle(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

void layout::OnButtonClick(TObject* Sender) {
    // As in OnCheckBoxClick, a null Sender would match a control that was not made.
    if (!Sender) return;
    if (Sender == tabHotKey) {
        SetTabColors(tabHotKey);
        // Coming back to this tab reloads the file, which discards hot-key edits that were not
        // applied.
        LoadConfig();
        ShowPage(0);
        // After LoadConfig for the same reason as in Initialize.
        SetEnabledIfMade(btnApply, false);
        SetEnabledIfMade(btnDefault, true);
    } else if (Sender == tabSetting) {
        SetTabColors(tabSetting);
        ShowPage(1);
        SetEnabledIfMade(btnApply, false);
        SetEnabledIfMade(btnDefault, false);
    } else if (Sender == tabAbout) {
        SetTabColors(tabAbout);
        ShowPage(2);
        SetEnabledIfMade(btnApply, false);
        SetEnabledIfMade(btnDefault, false);
    } else if (Sender == btnApply) {
        // No null test is needed: Sender is not null and equals this field.
        btnApply->SetEnabled(false);
        SaveConfig();
        // Reads the controls, not the file just written, so the new keys are registered whether or
        // not the write succeeded.
        ApplyHotKeys();
    } else if (Sender == btnDefault) {
        RestoreDefaults();
    } else if (Sender == btnClose) {
        // Hides the window and leaves the program and its hot keys running.
        if (mainForm) MainWindow()->Hide();
    } else if (Sender == btnStatus) {
        // Asked once and used twice, so the window and the caption agree, and the wait in the
        // query is paid once.
        const bool keyboardInOSD = IsKeyBoardInOSD();
        SetVisibleIfMade(AsControl(statusForm), keyboardInOSD);
        SetCaptionIfMade(lblVersion, keyboardInOSD ? L"Key In EC" : L"Key In Win");
    }
}

void layout::SetTabColors(lm::LmRadioButton* active) {
    // Recolours the three tabs together, so the previously active one loses its colour without
    // being remembered.
    for (lm::LmRadioButton* tab : {tabHotKey, tabSetting, tabAbout})
        SetFontColorIfMade(tab, tab == active ? kActiveTabColor : kTabColor);
}

// Changes the controls alone; the file and the registered keys follow when Apply is clicked. The
// values repeat the HotKey defaults in kConfigEntries and must stay equal to them.
void layout::RestoreDefaults() {
    SetCheckedIfMade(chkKBCtrl, true);
    SetCheckedIfMade(chkKBAlt, false);
    SetCheckedIfMade(chkKBShift, false);
    SetCheckedIfMade(chkDVCtrl, true);
    SetCheckedIfMade(chkDVAlt, false);
    SetCheckedIfMade(chkDVShift, false);
    const KWTool& tool = KWTool::GetInstance();
    SetItemIndexIfMade(cbKBKey, tool.StrToInt(L"58"));
    SetItemIndexIfMade(cbDVKey, tool.StrToInt(L"59"));
}

// Picking another key behaves like a modifier click: it makes Apply available and registers
// nothing yet.
void layout::OnKBKeyChange(TObject*) { SetEnabledIfMade(btnApply, true); }

void layout::OnDVKeyChange(TObject*) { SetEnabledIfMade(btnApply, true); }
