// Where the panel's controls go: each control made, placed and skinned, in the
// order the panel builds them.
#include "Layout.h"

#include <memory>

#include "DravoRuzaTray.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "KWUITool.h"
#include "LmButton.h"
#include "LmImage.h"
#include "StdCtrls.h"
#include "Vyrcombobox.h"
#include "bitmaptools.h"
#include "factory.h"
#include "lingwa.h"

namespace {

// Given to BitmapToRegion when the window's shape is made from the background picture.
constexpr TColor kKeyColor = 0xFF00FF;
constexpr TColor kHeadingColor = 0xD2D2D2;
constexpr TColor kKeyBoxTextColor = 0xDCFF3B;
constexpr int kSmallFontSize = 8;
constexpr int kKeyBoxDropDownHeight = 88;

// These folders are relative to exeDir and end in a backslash, because SkinPath and BuildKeyBoxes
// join them by plain concatenation.
const wchar_t kBackgroundFolder[] = L"resource\\background\\";
const wchar_t kStatusFolder[] = L"resource\\status\\";
const wchar_t kTabFolder[] = L"resource\\tab\\";
const wchar_t kButtonFolder[] = L"resource\\button\\";
const wchar_t kCheckBoxFolder[] = L"resource\\checkbox\\";
const wchar_t kComboBoxFolder[] = L"resource\\combobox\\";

// The modifier labels and the settings labels: small, 2 pixels lower than their box.
void SetSmallCaptionBesideBox(TLabel* label) {
    label->Font()->SetSize(kSmallFontSize);
    // Relative to the current top, so a second call on the same label would lower it by 2 more.
    label->SetTop(label->Top() + 2);
}

UnicodeString SkinPath(const UnicodeString& exeDir, const wchar_t* folder, const wchar_t* file) {
    // An empty file name gives an empty path instead of the bare folder, so a control can go
    // without one of its pictures; the close button does this.
    return file[0] ? exeDir + folder + file : UnicodeString();
}

// A class-library picture at its natural size from its top-left corner, or at the
// given size. The field is set before the picture loads, as the factories do.
void MakePicture(TForm* form, TImage*& field, int left, int top, const UnicodeString& path, int width = 0,
                 int height = 0) {
    field = new TImage(form);   // the form frees it
    field->SetParent(form);
    // A width of 0 selects the natural size, and height is then ignored.
    if (width > 0)
        field->SetBounds(left, top, width, height);
    else {
        field->SetLeft(left);
        field->SetTop(top);
    }
    field->Picture()->LoadFromFile(path);
}

}  // namespace

// Must run before BuildPanel, whose controls take the background's bitmap. It also gives the
// window its shape and its size from that picture.
void layout::BuildBackground() {
    TForm* form = MainWindow();
    CommonFuncHelper::GetInstance().CreateImage(form, background,
                                                SkinPath(exeDir, kBackgroundFolder, L"DV_bg02.png"), 0, 0);
    // The window is dragged by its background, so the picture itself needs the mouse handler.
    background->OnMouseDown = TMouseEvent(this, &layout::OnBackgroundMouseDown);

    RegionHandle shape = lm::BitmapToRegion(background->Picture()->Bitmap()->Handle(), kKeyColor, 0);
    // After a successful SetWindowRgn the system owns the region, so the handle lets go of it;
    // deleting it would pull the shape from under the window. On failure the handle keeps it and
    // frees it.
    if (shape && SetWindowRgn(form->Handle(), shape.get(), TRUE)) shape.release();   // the window owns it now
    form->SetWidth(background->Width());
    form->SetHeight(background->Height());

    // The two status pictures share one spot, and SetOnline shows one and hides the other.
    MakePicture(form, onlineImage, 18, 258, SkinPath(exeDir, kStatusFolder, L"on.png"));
    MakePicture(form, offlineImage, 18, 258, SkinPath(exeDir, kStatusFolder, L"warning.png"));
    // Both page backgrounds are stretched to the same 544 by 165 area; ShowPage decides which is
    // seen.
    MakePicture(form, hotKeyPageBack, 13, 94, SkinPath(exeDir, kTabFolder, L"tab_bg01.png"), 544, 165);
    MakePicture(form, otherPageBack, 13, 94, SkinPath(exeDir, kTabFolder, L"tab_bg02.png"), 544, 165);
}

void layout::BuildPanel() {
    // The order matters: the labels are placed from the check boxes, so BuildCheckBoxes comes
    // before BuildLabels. ShowPage follows the last builder because it can set the visibility only
    // of controls that exist.
    BuildTabs();
    BuildButtons();
    BuildCheckBoxes();
    BuildLabels();
    BuildKeyBoxes();
    ShowPage(0);
    btnDefault->SetEnabled(true);
}

// Dereferences background without a test, so BuildBackground must have made it.
TBitmap* layout::BackgroundBitmap() const { return background->Picture()->Bitmap(); }

void layout::BuildTabs() {
    CommonFuncHelper& factory = CommonFuncHelper::GetInstance();
    TForm* form = MainWindow();
    // Fills two of the six picture slots, the first and the third; the others get empty paths.
    const auto images = [this](const wchar_t* unticked, const wchar_t* ticked) {
        return TRadioButtonImages{SkinPath(exeDir, kTabFolder, unticked), UnicodeString(),
                                  SkinPath(exeDir, kTabFolder, ticked), UnicodeString(), UnicodeString(),
                                  UnicodeString()};
    };
    const TOptionalText noHint = UnicodeString();
    constexpr int kTabTop = 59;
    // One group number for the three tabs makes them a single set of radio buttons.
    constexpr int kTabGroup = 1;

    factory.CreateRadioButton(form, BackgroundBitmap(), tabHotKey, 15, kTabTop,
                              images(L"hot_key_n.png", L"hot_key_o.png"), TranslateString(L"STR_HOT_KEY"), noHint,
                              kTabGroup);
    tabHotKey->OnClick = TNotifyEvent(this, &layout::OnButtonClick);
    tabHotKey->SetChecked(true);
    tabHotKey->SetWordWrap(true);

    // Starts where the tab before it ends, so a change in that tab's width shifts the ones after
    // it. With a first tab 100 wide, this one would start at 15 + 100 = 115.
    factory.CreateRadioButton(form, BackgroundBitmap(), tabSetting, tabHotKey->Left() + tabHotKey->Width(), kTabTop,
                              images(L"setting_n.png", L"setting_o.png"), TranslateString(L"STR_SETTING"), noHint,
                              kTabGroup);
    tabSetting->OnClick = TNotifyEvent(this, &layout::OnButtonClick);
    tabSetting->SetWordWrap(true);

    factory.CreateRadioButton(form, BackgroundBitmap(), tabAbout, tabSetting->Left() + tabSetting->Width(), kTabTop,
                              images(L"about_n.png", L"about_o.png"), TranslateString(L"STR_ABOUT"), noHint,
                              kTabGroup);
    tabAbout->OnClick = TNotifyEvent(this, &layout::OnButtonClick);

    // Comes last because SetTabColors skips tabs that are still null.
    SetTabColors(tabHotKey);
}

void layout::BuildButtons() {
    CommonFuncHelper& factory = CommonFuncHelper::GetInstance();
    TForm* form = MainWindow();
    const auto images = [this](const wchar_t* raised, const wchar_t* sunken, const wchar_t* hovered,
                               const wchar_t* disabled) {
        return TButtonImages{SkinPath(exeDir, kButtonFolder, raised), SkinPath(exeDir, kButtonFolder, sunken),
                             SkinPath(exeDir, kButtonFolder, hovered), SkinPath(exeDir, kButtonFolder, disabled)};
    };
    // Shared by Apply, Default and Status; the close button has its own pictures.
    const TButtonImages captionImages = images(L"button_n.png", L"button_d.png", L"button_o.png", L"button_un.png");
    const TOptionalText noHint = UnicodeString();

    // Takes the field by reference, so the factory fills the member itself, and OnButtonClick can
    // later recognise the sender by comparing it with that member.
    const auto make = [&](lm::LmButton*& button, int left, int top, const TButtonImages& skin,
                          const UnicodeString& caption) {
        factory.CreateButton(form, BackgroundBitmap(), button, left, top, skin, caption, noHint);
        button->OnClick = TNotifyEvent(this, &layout::OnButtonClick);
    };
    make(btnApply, 419, 258, captionImages, TranslateString(L"STR_APPLY"));
    SetGlowColors(btnApply);
    make(btnDefault, 281, 258, captionImages, TranslateString(L"STR_DEFAULT"));
    SetGlowColors(btnDefault);
    // The last name is empty, so this button has no picture of its own for the disabled state.
    make(btnClose, 527, 19, images(L"x_n.png", L"x_d.png", L"x_o.png", L""), UnicodeString());
    // Whether it is seen is up to ShowPage, which also takes debugMode into account.
    make(btnStatus, 120, 110, captionImages, L"Status");
}

// Sets a text colour for each of the four button states. Close and Status do not come through here
// and keep the colours they were made with.
void layout::SetGlowColors(lm::LmButton* button) {
    lm::LmButtonOuterGlowTextEffect* effect = button->TextEffect();
    effect->GetRaised()->GetFont()->SetColor(0xD2D2D2);
    effect->GetHovered()->GetFont()->SetColor(0x4040FF);
    effect->GetSunken()->GetFont()->SetColor(0x0000BB);
    effect->GetDisabled()->GetFont()->SetColor(0x353535);
}

void layout::BuildCheckBoxes() {
    CommonFuncHelper& factory = CommonFuncHelper::GetInstance();
    TForm* form = MainWindow();
    const auto skin = [this](const wchar_t* file) { return SkinPath(exeDir, kCheckBoxFolder, file); };
    // Eight pictures, four for the unticked box and then four for the ticked one. Within each
    // four, the second and third are the same file.
    const TCheckBoxImages images{skin(L"check_n.png"),   skin(L"check_o.png"),   skin(L"check_o.png"),
                                 skin(L"check_un.png"),  skin(L"check_c_n.png"), skin(L"check_c_o.png"),
                                 skin(L"check_c_o.png"), skin(L"check_c_un.png")};
    const TOptionalText noText = UnicodeString();

    // The boxes share one handler, which tells them apart by the field filled here.
    const auto make = [&](lm::LmCheckBox*& box, int left, int top) {
        factory.CreateCheckBox(form, BackgroundBitmap(), box, left, top, images, noText, noText);
        box->OnClick = TNotifyEvent(this, &layout::OnCheckBoxClick);
    };
    make(chkKBCtrl, 44, 154);
    // Placed from the first box, so moving that one moves its group: the tops are 154, 181 and
    // 208.
    make(chkKBAlt, chkKBCtrl->Left(), chkKBCtrl->Top() + 27);
    make(chkKBShift, chkKBCtrl->Left(), chkKBCtrl->Top() + 54);
    make(chkDVCtrl, 281, 154);
    // This column is spaced by 30 instead of 27, giving 154, 184 and 214.
    make(chkDVAlt, chkDVCtrl->Left(), chkDVCtrl->Top() + 30);
    make(chkDVShift, chkDVCtrl->Left(), chkDVCtrl->Top() + 60);
    // Same left edge as the keyboard boxes and close to their height, so the two sets depend on
    // ShowPage to keep them on separate pages.
    make(chkShow, 44, 119);
    make(chkStartup, chkShow->Left(), 148);
}

void layout::BuildLabels() {
    KWUITool& tool = KWUITool::GetInstance();
    CommonFuncHelper& factory = CommonFuncHelper::GetInstance();
    TForm* form = MainWindow();

    // Reads the box's position and width, so the box must exist and be in place. The empty hint
    // switches hint display off for these labels.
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

    // For labels that stand at fixed coordinates rather than next to a control.
    const auto placed = [&](const UnicodeString& text, int left, int top) {
        TLabel* label = factory.CreateLabel(form);
        label->SetCaption(text);
        label->SetLeft(left);
        label->SetTop(top);
        label->SetVisible(true);
        return label;
    };
    // The online text is a starting value; SetOnline replaces it once the device has been asked.
    lblStatus = placed(TranslateString(L"STR_DRAVO_ONLINE"), 86, kStatusTopOnline);
    lblStatus->Font()->SetSize(kSmallFontSize);
    // Wrapping needs a fixed width, here 200. SetOnline handles the matching vertical shift.
    if (tool.GetLanguage() == kRussian) {
        lblStatus->SetWordWrap(true);
        lblStatus->SetWidth(200);
    }

    // Stores the label in its field before styling it, then gives it the heading colour and the
    // small font.
    const auto heading = [&](TLabel*& label, const UnicodeString& text, int left, int top) {
        label = placed(text, left, top);
        label->Font()->SetColor(kHeadingColor);
        label->Font()->SetSize(kSmallFontSize);
    };
    heading(lblKeyboardSwitch, TranslateString(L"STR_KEYBOARD_SWITCH"), 40, 120);
    heading(lblDravoOnOff, TranslateString(L"STR_DRAVO_ONOFF"), 275, 120);

    beside(lblShow, chkShow, TranslateString(L"STR_SHOW_NOTIF_ICON"));
    beside(lblStartup, chkStartup, TranslateString(L"STR_RUN_AT_STARTUP"));

    // Stands on the same spot as lblKeyboardSwitch, so the page table has to keep the two apart. A
    // click on btnStatus replaces this text with the keyboard's state.
    heading(lblVersion, L"Ver 1.00.03", 40, 120);
}

void layout::BuildKeyBoxes() {
    KWUITool& tool = KWUITool::GetInstance();
    TForm* form = MainWindow();
    const UnicodeString skinFolder = exeDir + kComboBoxFolder;
    // The box comes back owned by the caller, while its inner parts belong to the form; if it is
    // deleted at all, that has to happen before the form goes.
    cbKBKey = tool.CreateComboBox(form, BackgroundBitmap(), 145, 178, kKeyBoxDropDownHeight, skinFolder);
    cbKBKey->OnChange = TNotifyEvent(this, &layout::OnKBKeyChange);
    cbDVKey = tool.CreateComboBox(form, BackgroundBitmap(), 382, 178, kKeyBoxDropDownHeight, skinFolder);
    cbDVKey->OnChange = TNotifyEvent(this, &layout::OnDVKeyChange);

    // One temporary font serves both boxes and is freed when this method returns.
    const auto font = std::make_unique<TFont>();   // each box copies it
    font->SetSize(kSmallFontSize);
    cbKBKey->SetFont(font.get());
    cbDVKey->SetFont(font.get());

    // Has to be done before LoadConfig selects by position: the default 59 needs a list of at
    // least 60 items.
    FillKeyList(cbKBKey);
    FillKeyList(cbDVKey);
    // Set after SetFont, because the copied font would overwrite a colour given earlier.
    cbKBKey->GetFont()->SetColor(kKeyBoxTextColor);
    cbDVKey->GetFont()->SetColor(kKeyBoxTextColor);
}
