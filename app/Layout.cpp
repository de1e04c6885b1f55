#include "Layout.h"

#include <memory>
#include <utility>

#include "DravoRuzaTray.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Func.h"
#include "IconWin.h"
#include "KWTool.h"
#include "KWUITool.h"
#include "LmButton.h"
#include "LmImage.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "Vyrcombobox.h"
#include "bitmaptools.h"
#include "devicelink.h"
#include "factory.h"
#include "lingwa.h"

// A build that stopped at a missing skin file leaves the later control fields
// null; every use of a control below goes through these, which skip it then.
namespace {

devicelink::SystemDevicePort& SystemDevice() {
    static devicelink::SystemDevicePort port;
    return port;
}

bool IsTicked(lm::LmCheckBox* box) { return box && box->GetChecked(); }

void SetTicked(lm::LmCheckBox* box, bool ticked) {
    if (box) box->SetChecked(ticked);
}

template <typename Control>
void SetShown(Control* control, bool shown) {
    if (control) control->SetVisible(shown);
}

template <typename Control>
void SetEnabledIfMade(Control* control, bool enabled) {
    if (control) control->SetEnabled(enabled);
}

void SetCaptionIfMade(TControl* control, const UnicodeString& caption) {
    if (control) control->SetCaption(caption);
}

void SetFontColor(TControl* control, TColor color) {
    if (control) control->Font()->SetColor(color);
}

void SetKeyIndex(lm::VyrComboBoxRegular* box, int index) {
    if (box) box->SetItemIndex(index);
}

ConfigFile ConfigIn(const UnicodeString& folder) { return ConfigFile(folder + kConfigFileName); }

TForm* AsForm(TForm1* form) { return form; }
// The status window's visibility only, without the form's bring-to-front.
TControl* AsControl(TForm2* form) { return form; }

constexpr int kRussian = 4;
constexpr TColor kKeyColor = 0xFF00FF;
constexpr TColor kActiveTabColor = 0x0101E4;
constexpr TColor kTabColor = 0x6D6D6D;
constexpr TColor kHeadingColor = 0xD2D2D2;
constexpr TColor kKeyBoxTextColor = 0xDCFF3B;
constexpr int kSmallFontSize = 8;
constexpr int kKeyBoxDropDownHeight = 88;
constexpr int kStatusTopOnline = 267;
constexpr int kStatusTopOffline = 262;

const wchar_t kBackgroundFolder[] = L"resource\\background\\";
const wchar_t kStatusFolder[] = L"resource\\status\\";
const wchar_t kTabFolder[] = L"resource\\tab\\";
const wchar_t kButtonFolder[] = L"resource\\button\\";
const wchar_t kCheckBoxFolder[] = L"resource\\checkbox\\";
const wchar_t kComboBoxFolder[] = L"resource\\combobox\\";

// The modifier labels and the settings labels: small, 2 pixels lower than their box.
void SetSmallCaptionBesideBox(TLabel* label) {
    label->Font()->SetSize(kSmallFontSize);
    label->SetTop(label->Top() + 2);
}

}  // namespace

layout::layout(TForm1* form) : mainForm(form), connected(false) {
    exeDir = ExtractFilePath(Application->ExeName());
    hookManager = &zamrelManger::GetInstance();
    hookManager->Load();
    debugMode = KWTool::GetInstance().IsDebugMode();
}

void layout::SetStatusWindow(TForm2* window) { statusForm = window; }

void layout::SetDevicePort(devicelink::DevicePort* port) { FDevicePort = port; }

devicelink::DevicePort& layout::Device() {
    if (FDevicePort) return *FDevicePort;
    return SystemDevice();
}

// ---- Device ---------------------------------------------------------------------

bool layout::IsKeyBoardInOSD() { return devicelink::IsKeyBoardInOSD(Device()); }
bool layout::IsOSDOn() { return devicelink::IsOSDOn(Device()); }
bool layout::IsDravoConneted() { return devicelink::IsDravoConneted(Device()); }
void layout::SwitchKeyboard() { devicelink::SwitchKeyboard(Device()); }
void layout::SwitchOSD() { devicelink::SwitchOSD(Device()); }
bool layout::IsConnected() const { return connected; }
bool layout::IsShowChecked() const { return IsTicked(chkShow); }

// ---- Hot keys -------------------------------------------------------------------

void layout::FillKeyList(lm::VyrComboBoxRegular* box) {
    if (!box) return;
    TListBoxStrings* items = box->GetItems();
    for (const KeyListEntry& key : kKeyList) items->Add(key.name);
}

int layout::KeyNameToVirtualKey(lm::VyrComboBoxRegular* box) {
    if (!box) return kNoVirtualKey;
    return VirtualKeyOfKeyName(box->GetText());
}

void layout::ApplyHotKeys() {
    HotKeyChoice keyboardSwitch;
    keyboardSwitch.virtualKey = KeyNameToVirtualKey(cbKBKey);
    keyboardSwitch.ctrl = IsTicked(chkKBCtrl);
    keyboardSwitch.alt = IsTicked(chkKBAlt);
    keyboardSwitch.shift = IsTicked(chkKBShift);
    HotKeyChoice display;
    display.virtualKey = KeyNameToVirtualKey(cbDVKey);
    display.ctrl = IsTicked(chkDVCtrl);
    display.alt = IsTicked(chkDVAlt);
    display.shift = IsTicked(chkDVShift);

    WindowHotKeyHook hook(*hookManager, mainForm ? AsForm(mainForm)->Handle() : nullptr);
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
        SetTicked(box, false);
        if (ticked) SetTicked(box, true);
    }
    SetKeyIndex(cbKBKey, keys.kbKey);
    SetKeyIndex(cbDVKey, keys.dvKey);
}

void layout::SaveConfig() {
    // A value whose control was not made stays as the file has it.
    ConfigFile config = ConfigIn(exeDir);
    const wchar_t* const section = L"HotKey";
    const std::pair<const wchar_t*, lm::LmCheckBox*> switches[] = {
        {L"KB_Ctrl", chkKBCtrl}, {L"KB_Alt", chkKBAlt}, {L"KB_Shift", chkKBShift},
        {L"DV_Ctrl", chkDVCtrl}, {L"DV_Alt", chkDVAlt}, {L"DV_Shift", chkDVShift}};
    for (const auto& [key, box] : switches)
        if (box) config.WriteValue(section, key, SwitchValueText(box->GetChecked()));
    const std::pair<const wchar_t*, lm::VyrComboBoxRegular*> keys[] = {{L"KB_Key", cbKBKey}, {L"DV_Key", cbDVKey}};
    for (const auto& [key, box] : keys)
        if (box) config.WriteValue(section, key, IntToStr(box->GetItemIndex()));
}

void layout::OnCheckBoxClick(TObject* Sender) {
    if (!Sender) return;
    if (Sender == chkKBCtrl || Sender == chkKBAlt || Sender == chkKBShift || Sender == chkDVCtrl ||
        Sender == chkDVAlt || Sender == chkDVShift) {
        SetEnabledIfMade(btnApply, true);
    } else if (Sender == chkShow) {
        const bool ticked = chkShow->GetChecked();
        ConfigFile config = ConfigIn(exeDir);
        WriteSwitchSetting(config, L"Show", ticked);
        if (!ticked) {
            SetShown(AsControl(statusForm), false);
        } else if (IsKeyBoardInOSD() && IsOSDOn()) {
            SetShown(AsControl(statusForm), true);
        }
    } else if (Sender == chkStartup) {
        ConfigFile config = ConfigIn(exeDir);
        WriteSwitchSetting(config, L"Startup", chkStartup->GetChecked());
    }
}

// ---- Building -------------------------------------------------------------------

namespace {

UnicodeString SkinPath(const UnicodeString& exeDir, const wchar_t* folder, const wchar_t* file) {
    return file[0] ? exeDir + folder + file : UnicodeString();
}

// A class-library picture at its natural size from its top-left corner, or at the
// given size. The field is set before the picture loads, as the factories do.
void MakePicture(TForm* form, TImage*& field, int left, int top, const UnicodeString& path, int width = 0,
                 int height = 0) {
    field = new TImage(form);   // the form frees it
    field->SetParent(form);
    if (width > 0)
        field->SetBounds(left, top, width, height);
    else {
        field->SetLeft(left);
        field->SetTop(top);
    }
    field->Picture()->LoadFromFile(path);
}

}  // namespace

void layout::BuildBackground() {
    TForm* form = AsForm(mainForm);
    CommonFuncHelper::GetInstance().CreateImage(form, background,
                                                SkinPath(exeDir, kBackgroundFolder, L"DV_bg02.png"), 0, 0);
    background->OnMouseDown = TMouseEvent(this, &layout::OnBackgroundMouseDown);

    RegionHandle shape = lm::BitmapToRegion(background->Picture()->Bitmap()->Handle(), kKeyColor, 0);
    if (shape && SetWindowRgn(form->Handle(), shape.get(), TRUE)) shape.release();   // the window owns it now
    form->SetWidth(background->Width());
    form->SetHeight(background->Height());

    MakePicture(form, onlineImage, 18, 258, SkinPath(exeDir, kStatusFolder, L"on.png"));
    MakePicture(form, offlineImage, 18, 258, SkinPath(exeDir, kStatusFolder, L"warning.png"));
    MakePicture(form, hotKeyPageBack, 13, 94, SkinPath(exeDir, kTabFolder, L"tab_bg01.png"), 544, 165);
    MakePicture(form, otherPageBack, 13, 94, SkinPath(exeDir, kTabFolder, L"tab_bg02.png"), 544, 165);
}

void layout::BuildPanel() {
    BuildTabs();
    BuildButtons();
    BuildCheckBoxes();
    BuildLabels();
    BuildKeyBoxes();
    ShowPage(0);
    btnDefault->SetEnabled(true);
}

TBitmap* layout::BackgroundBitmap() const { return background->Picture()->Bitmap(); }

void layout::BuildTabs() {
    CommonFuncHelper& factory = CommonFuncHelper::GetInstance();
    TForm* form = AsForm(mainForm);
    const auto images = [this](const wchar_t* unticked, const wchar_t* ticked) {
        return TRadioButtonImages{SkinPath(exeDir, kTabFolder, unticked), UnicodeString(),
                                  SkinPath(exeDir, kTabFolder, ticked), UnicodeString(), UnicodeString(),
                                  UnicodeString()};
    };
    const TOptionalText noHint = UnicodeString();
    constexpr int kTabTop = 59;
    constexpr int kTabGroup = 1;

    factory.CreateRadioButton(form, BackgroundBitmap(), tabHotKey, 15, kTabTop,
                              images(L"hot_key_n.png", L"hot_key_o.png"), TranslateString(L"STR_HOT_KEY"), noHint,
                              kTabGroup);
    tabHotKey->OnClick = TNotifyEvent(this, &layout::OnButtonClick);
    tabHotKey->SetChecked(true);
    tabHotKey->SetWordWrap(true);

    factory.CreateRadioButton(form, BackgroundBitmap(), tabSetting, tabHotKey->Left() + tabHotKey->Width(), kTabTop,
                              images(L"setting_n.png", L"setting_o.png"), TranslateString(L"STR_SETTING"), noHint,
                              kTabGroup);
    tabSetting->OnClick = TNotifyEvent(this, &layout::OnButtonClick);
    tabSetting->SetWordWrap(true);

    factory.CreateRadioButton(form, BackgroundBitmap(), tabAbout, tabSetting->Left() + tabSetting->Width(), kTabTop,
                              images(L"about_n.png", L"about_o.png"), TranslateString(L"STR_ABOUT"), noHint,
                              kTabGroup);
    tabAbout->OnClick = TNotifyEvent(this, &layout::OnButtonClick);

    SetTabColors(tabHotKey);
}

void layout::SetTabColors(lm::LmRadioButton* active) {
    for (lm::LmRadioButton* tab : {tabHotKey, tabSetting, tabAbout})
        SetFontColor(tab, tab == active ? kActiveTabColor : kTabColor);
}

void layout::BuildButtons() {
    CommonFuncHelper& factory = CommonFuncHelper::GetInstance();
    TForm* form = AsForm(mainForm);
    const auto images = [this](const wchar_t* raised, const wchar_t* sunken, const wchar_t* hovered,
                               const wchar_t* disabled) {
        return TButtonImages{SkinPath(exeDir, kButtonFolder, raised), SkinPath(exeDir, kButtonFolder, sunken),
                             SkinPath(exeDir, kButtonFolder, hovered), SkinPath(exeDir, kButtonFolder, disabled)};
    };
    const TButtonImages captionImages = images(L"button_n.png", L"button_d.png", L"button_o.png", L"button_un.png");
    const TOptionalText noHint = UnicodeString();

    const auto make = [&](lm::LmButton*& button, int left, int top, const TButtonImages& skin,
                          const UnicodeString& caption) {
        factory.CreateButton(form, BackgroundBitmap(), button, left, top, skin, caption, noHint);
        button->OnClick = TNotifyEvent(this, &layout::OnButtonClick);
    };
    make(btnApply, 419, 258, captionImages, TranslateString(L"STR_APPLY"));
    SetGlowColors(btnApply);
    make(btnDefault, 281, 258, captionImages, TranslateString(L"STR_DEFAULT"));
    SetGlowColors(btnDefault);
    make(btnClose, 527, 19, images(L"x_n.png", L"x_d.png", L"x_o.png", L""), UnicodeString());
    make(btnStatus, 120, 110, captionImages, L"Status");
}

void layout::SetGlowColors(lm::LmButton* button) {
    lm::LmButtonOuterGlowTextEffect* effect = button->TextEffect();
    effect->GetRaised()->GetFont()->SetColor(0xD2D2D2);
    effect->GetHovered()->GetFont()->SetColor(0x4040FF);
    effect->GetSunken()->GetFont()->SetColor(0x0000BB);
    effect->GetDisabled()->GetFont()->SetColor(0x353535);
}

void layout::BuildCheckBoxes() {
    CommonFuncHelper& factory = CommonFuncHelper::GetInstance();
    TForm* form = AsForm(mainForm);
    const auto skin = [this](const wchar_t* file) { return SkinPath(exeDir, kCheckBoxFolder, file); };
    const TCheckBoxImages images{skin(L"check_n.png"),   skin(L"check_o.png"),   skin(L"check_o.png"),
                                 skin(L"check_un.png"),  skin(L"check_c_n.png"), skin(L"check_c_o.png"),
                                 skin(L"check_c_o.png"), skin(L"check_c_un.png")};
    const TOptionalText noText = UnicodeString();

    const auto make = [&](lm::LmCheckBox*& box, int left, int top) {
        factory.CreateCheckBox(form, BackgroundBitmap(), box, left, top, images, noText, noText);
        box->OnClick = TNotifyEvent(this, &layout::OnCheckBoxClick);
    };
    make(chkKBCtrl, 44, 154);
    make(chkKBAlt, chkKBCtrl->Left(), chkKBCtrl->Top() + 27);
    make(chkKBShift, chkKBCtrl->Left(), chkKBCtrl->Top() + 54);
    make(chkDVCtrl, 281, 154);
    make(chkDVAlt, chkDVCtrl->Left(), chkDVCtrl->Top() + 30);
    make(chkDVShift, chkDVCtrl->Left(), chkDVCtrl->Top() + 60);
    make(chkShow, 44, 119);
    make(chkStartup, chkShow->Left(), 148);
}

void layout::BuildLabels() {
    KWUITool& tool = KWUITool::GetInstance();
    CommonFuncHelper& factory = CommonFuncHelper::GetInstance();
    TForm* form = AsForm(mainForm);

    const auto beside = [&](TLabel*& label, lm::LmCheckBox* box, const UnicodeString& text) {
        tool.CreateLabel(form, box, label, text, UnicodeString());
        SetSmallCaptionBesideBox(label);
    };
    beside(lblKBCtrl, chkKBCtrl, L"Ctrl");
    beside(lblKBAlt, chkKBAlt, L"Alt");
    beside(lblKBShift, chkKBShift, L"Shift");
    beside(lblDVCtrl, chkDVCtrl, L"Ctrl");
    beside(lblDVAlt, chkDVAlt, L"Alt");
    beside(lblDVShift, chkDVShift, L"Shift");

    const auto placed = [&](const UnicodeString& text, int left, int top) {
        TLabel* label = factory.CreateLabel(form);
        label->SetCaption(text);
        label->SetLeft(left);
        label->SetTop(top);
        label->SetVisible(true);
        return label;
    };
    lblStatus = placed(TranslateString(L"STR_DRAVO_ONLINE"), 86, kStatusTopOnline);
    lblStatus->Font()->SetSize(kSmallFontSize);
    if (tool.GetLanguage() == kRussian) {
        lblStatus->SetWordWrap(true);
        lblStatus->SetWidth(200);
    }

    const auto heading = [&](TLabel*& label, const UnicodeString& text, int left, int top) {
        label = placed(text, left, top);
        label->Font()->SetColor(kHeadingColor);
        label->Font()->SetSize(kSmallFontSize);
    };
    heading(lblKeyboardSwitch, TranslateString(L"STR_KEYBOARD_SWITCH"), 40, 120);
    heading(lblDravoOnOff, TranslateString(L"STR_DRAVO_ONOFF"), 275, 120);

    beside(lblShow, chkShow, TranslateString(L"STR_SHOW_NOTIF_ICON"));
    beside(lblStartup, chkStartup, TranslateString(L"STR_RUN_AT_STARTUP"));

    heading(lblVersion, L"Ver 1.00.03", 40, 120);
}

void layout::BuildKeyBoxes() {
    KWUITool& tool = KWUITool::GetInstance();
    TForm* form = AsForm(mainForm);
    const UnicodeString skinFolder = exeDir + kComboBoxFolder;
    cbKBKey = tool.CreateComboBox(form, BackgroundBitmap(), 145, 178, kKeyBoxDropDownHeight, skinFolder);
    cbKBKey->OnChange = TNotifyEvent(this, &layout::OnKBKeyChange);
    cbDVKey = tool.CreateComboBox(form, BackgroundBitmap(), 382, 178, kKeyBoxDropDownHeight, skinFolder);
    cbDVKey->OnChange = TNotifyEvent(this, &layout::OnDVKeyChange);

    const auto font = std::make_unique<TFont>();   // each box copies it
    font->SetSize(kSmallFontSize);
    cbKBKey->SetFont(font.get());
    cbDVKey->SetFont(font.get());

    FillKeyList(cbKBKey);
    FillKeyList(cbDVKey);
    cbKBKey->GetFont()->SetColor(kKeyBoxTextColor);
    cbDVKey->GetFont()->SetColor(kKeyBoxTextColor);
}

// ---- Running --------------------------------------------------------------------

void layout::Initialize() {
    LoadConfig();
    ApplyHotKeys();
    SetEnabledIfMade(btnApply, false);
    SetOnline(IsDravoConneted());
}

void layout::ShowPage(int p) {
    page = p;
    TControl* const pageControls[] = {chkKBCtrl, chkKBAlt, chkKBShift, chkDVCtrl, chkDVAlt, chkDVShift,
                                      lblKBCtrl, lblKBAlt, lblKBShift, lblDVCtrl, lblDVAlt, lblDVShift,
                                      lblKeyboardSwitch, lblDravoOnOff, chkShow, chkStartup, lblShow, lblStartup,
                                      lblVersion, hotKeyPageBack, otherPageBack, btnStatus};
    for (TControl* control : pageControls) SetShown(control, false);
    SetShown(cbKBKey, false);
    SetShown(cbDVKey, false);

    switch (p) {
    case 0: {
        TControl* const hotKeyPage[] = {chkKBCtrl, chkKBAlt,  chkKBShift, chkDVCtrl,         chkDVAlt,
                                        chkDVShift, lblKBCtrl, lblKBAlt,   lblKBShift,        lblDVCtrl,
                                        lblDVAlt,   lblDVShift, lblKeyboardSwitch, lblDravoOnOff, hotKeyPageBack};
        for (TControl* control : hotKeyPage) SetShown(control, true);
        SetShown(cbKBKey, true);
        SetShown(cbDVKey, true);
        break;
    }
    case 1: {
        TControl* const settingsPage[] = {chkShow, chkStartup, lblShow, lblStartup, otherPageBack};
        for (TControl* control : settingsPage) SetShown(control, true);
        break;
    }
    case 2:
        SetShown(otherPageBack, true);
        SetShown(lblVersion, true);
        if (debugMode) SetShown(btnStatus, true);
        break;
    default:
        break;
    }
}

void layout::SetOnline(bool c) {
    connected = c;
    for (lm::LmCheckBox* box : {chkKBCtrl, chkKBAlt, chkKBShift, chkDVCtrl, chkDVAlt, chkDVShift})
        SetEnabledIfMade(box, c);
    SetEnabledIfMade(cbKBKey, c);
    SetEnabledIfMade(cbDVKey, c);
    SetEnabledIfMade(chkShow, c);
    SetEnabledIfMade(btnDefault, c);

    SetCaptionIfMade(lblStatus, TranslateString(c ? L"STR_DRAVO_ONLINE" : L"STR_DRAVO_OFFLINE"));
    SetShown(onlineImage, c);
    SetShown(offlineImage, !c);
    if (lblStatus && KWUITool::GetInstance().GetLanguage() == kRussian)
        lblStatus->SetTop(c ? kStatusTopOnline : kStatusTopOffline);
}

// ---- Handlers -------------------------------------------------------------------

void layout::OnBackgroundMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
    if (Button != mbLeft || !mainForm) return;
    // The system then moves the window as if its caption had been grabbed.
    ReleaseCapture();
    SendMessageW(AsForm(mainForm)->Handle(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

void layout::OnButtonClick(TObject* Sender) {
    if (!Sender) return;
    if (Sender == tabHotKey) {
        SetTabColors(tabHotKey);
        LoadConfig();
        ShowPage(0);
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
        btnApply->SetEnabled(false);
        SaveConfig();
        ApplyHotKeys();
    } else if (Sender == btnDefault) {
        RestoreDefaults();
    } else if (Sender == btnClose) {
        if (mainForm) AsForm(mainForm)->Hide();
    } else if (Sender == btnStatus) {
        const bool keyboardInOSD = IsKeyBoardInOSD();
        SetShown(AsControl(statusForm), keyboardInOSD);
        SetCaptionIfMade(lblVersion, keyboardInOSD ? L"Key In EC" : L"Key In Win");
    }
}

void layout::RestoreDefaults() {
    SetTicked(chkKBCtrl, true);
    SetTicked(chkKBAlt, false);
    SetTicked(chkKBShift, false);
    SetTicked(chkDVCtrl, true);
    SetTicked(chkDVAlt, false);
    SetTicked(chkDVShift, false);
    const KWTool& tool = KWTool::GetInstance();
    SetKeyIndex(cbKBKey, tool.StrToInt(L"58"));
    SetKeyIndex(cbDVKey, tool.StrToInt(L"59"));
}

void layout::OnKBKeyChange(TObject*) { SetEnabledIfMade(btnApply, true); }

void layout::OnDVKeyChange(TObject*) { SetEnabledIfMade(btnApply, true); }
