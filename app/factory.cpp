/*
 * Builds the panel's skinned buttons, check boxes, radio buttons, images and labels with a common
 * font and colours. For the button kinds, the control is made on its owner, its state bitmaps are
 * loaded, its size is taken from the raised bitmap, and caption and hint come last. Check boxes
 * and radio buttons share one template driven by slot tables, while images and labels take shorter
 * routes. The shared helper object also finds the suite's main window for forms that want it as
 * parent.
 */
#include "factory.h"

#include "PngManager.h"

namespace {

const wchar_t kCaptionFontName[] = L"Verdana";
constexpr int kCaptionFontHeight = 15;
// TColor holds blue, green and red from the high byte down. These greys have equal parts, so the
// order does not show, but a real colour would have to be written in that order.
constexpr TColor kButtonTextColor = 0xBBBBBB;
constexpr TColor kButtonHoveredTextColor = 0xFFFFFF;
constexpr TColor kButtonSunkenTextColor = 0x8A8A8A;
constexpr TColor kDisabledTextColor = 0x474747;
constexpr TColor kCheckTextColor = 0xD2D2D2;
constexpr std::uint8_t kHoveredGlowOpacity = 160;

void SetCaptionFont(TFont* font, TColor color) {
    font->SetName(kCaptionFontName);
    font->SetHeight(kCaptionFontHeight);
    font->SetColor(color);
}

// An empty path leaves the bitmap as it was, so a caller can leave out the picture of a state.
void LoadStateBitmap(const UnicodeString& path, TBitmap* bitmap) {
    if (!path.empty()) lm::LoadPngToBitmap(path, bitmap);
}

// Call it only after the raised bitmap is loaded, because the size is read from it once. Pictures
// of other states have no influence on the control's size.
void SizeToRaised(lm::LmCustomButton* control, TBitmap* raised) {
    control->SetWidth(raised->Width());
    control->SetHeight(raised->Height());
}

// Without a caption or hint the control keeps what it has; hints are switched on only for a
// control that is given one.
void ApplyCaptionAndHint(TControl* control, const TOptionalText& caption, const TOptionalText& hint) {
    if (caption) control->SetCaption(*caption);
    if (hint) {
        control->SetHint(*hint);
        control->SetShowHint(true);
    }
}

// Made here, the control belongs to its owner and shows on it.
template <typename T>
T* NewChild(TWinControl* owner) {
    T* control = new T(owner);
    control->SetParent(owner);
    return control;
}

using lm::LmButtonAppearance;

// Where one skin file of a check box or radio button goes: a state bitmap of
// its unchecked or its checked set.
struct ImageSlot {
    std::size_t file;   // place in the factory's list of paths
    bool checkedSet;
    // A pointer to the getter, not to a bitmap, so one constant table serves every control built
    // from it.
    TBitmap* (LmButtonAppearance::*bitmap)() const;
};

// Unchecked Raised, Hovered, Sunken, Disabled; then the same of the checked set.
const ImageSlot kCheckBoxSlots[] = {
    {0, false, &LmButtonAppearance::GetRaised}, {1, false, &LmButtonAppearance::GetHovered},
    {2, false, &LmButtonAppearance::GetSunken}, {3, false, &LmButtonAppearance::GetDisabled},
    {4, true, &LmButtonAppearance::GetRaised},  {5, true, &LmButtonAppearance::GetHovered},
    {6, true, &LmButtonAppearance::GetSunken},  {7, true, &LmButtonAppearance::GetDisabled},
};

// A tab shows one picture when hovered and when pressed: files 1 and 3 serve both.
const ImageSlot kRadioButtonSlots[] = {
    {0, false, &LmButtonAppearance::GetRaised}, {1, false, &LmButtonAppearance::GetHovered},
    {1, false, &LmButtonAppearance::GetSunken}, {2, true, &LmButtonAppearance::GetRaised},
    {3, true, &LmButtonAppearance::GetHovered}, {3, true, &LmButtonAppearance::GetSunken},
    {4, false, &LmButtonAppearance::GetDisabled}, {5, true, &LmButtonAppearance::GetDisabled},
};

// The build of a check box or a radio button, whose factories differ in the slot
// table (and each adds one style step of its own afterwards). The files are
// loaded in the order of the table.
template <typename Control, std::size_t Files, std::size_t Slots>
void BuildCheckControl(TWinControl* owner, TBitmap* background, Control*& control, int left, int top,
                       const std::array<UnicodeString, Files>& files, const ImageSlot (&slots)[Slots],
                       const TOptionalText& caption, const TOptionalText& hint) {
    // The caller's pointer is set here, before any file is loaded. If a load raises, it already
    // refers to a partly built control that the owner holds.
    control = NewChild<Control>(owner);
    control->SetLeft(left);
    control->SetTop(top);
    LmButtonAppearance* unchecked = control->Appearance()->GetUnchecked();
    LmButtonAppearance* checked = control->Appearance()->GetChecked();
    // Each slot picks a path, a set and a state. The radio slot {3, true, GetSunken} loads the
    // fourth path into the checked set's sunken bitmap. A slot that names a place beyond the list
    // makes at() throw.
    for (const ImageSlot& slot : slots)
        LoadStateBitmap(files.at(slot.file), ((slot.checkedSet ? checked : unchecked)->*slot.bitmap)());
    // The unchecked raised picture sets the size for both sets, so the checked pictures should
    // have the same dimensions.
    SizeToRaised(control, unchecked->GetRaised());
    SetCaptionFont(control->Font(), kCheckTextColor);
    control->SetInputBkgnd(background);
    ApplyCaptionAndHint(control, caption, hint);
    control->SetVisible(true);
}

}  // namespace

CommonFuncHelper& CommonFuncHelper::GetInstance() {
    // Built on the first call and kept until the program ends, so every caller gets the same
    // object.
    static CommonFuncHelper instance;
    return instance;
}

void CommonFuncHelper::CreateButton(TWinControl* owner, TBitmap* background, lm::LmButton*& button, int left,
                                    int top, const TButtonImages& images, const TOptionalText& caption,
                                    const TOptionalText& hint) {
    button = NewChild<lm::LmButton>(owner);
    button->SetLeft(left);
    button->SetTop(top);
    lm::LmButtonAppearance* appearance = button->Appearance();
    // The order is Raised, Sunken, Hovered, Disabled. Check box lists put Hovered before Sunken,
    // so a list of paths cannot be carried over from one to the other.
    LoadStateBitmap(images[0], appearance->GetRaised());
    LoadStateBitmap(images[1], appearance->GetSunken());
    LoadStateBitmap(images[2], appearance->GetHovered());
    LoadStateBitmap(images[3], appearance->GetDisabled());
    // Has to follow the loads, since it sizes the button from the raised bitmap.
    SetButtonStyle(background, button, caption, hint);
}

void CommonFuncHelper::SetButtonStyle(TBitmap* background, lm::LmButton* button, const TOptionalText& caption,
                                      const TOptionalText& hint) {
    SizeToRaised(button, button->Appearance()->GetRaised());
    SetCaptionFont(button->Font(), kButtonTextColor);
    button->SetInputBkgnd(background);
    lm::LmButtonOuterGlowTextEffect* effect = button->TextEffect();
    lm::LmTextRadiationEffect* hovered = effect->GetHovered();
    hovered->GetFont()->SetColor(kButtonHoveredTextColor);
    hovered->GetFont()->SetHeight(kCaptionFontHeight);
    effect->GetDisabled()->GetFont()->SetColor(kDisabledTextColor);
    hovered->SetOpacity(kHoveredGlowOpacity);
    hovered->SetRadius(0);
    lm::LmTextRadiationEffect* sunken = effect->GetSunken();
    sunken->GetFont()->SetColor(kButtonSunkenTextColor);
    // Moves the caption one pixel right and down while the button is pressed, so the text seems to
    // sink with it.
    sunken->SetOffsetX(1);
    sunken->SetOffsetY(1);
    ApplyCaptionAndHint(button, caption, hint);
    button->SetVisible(true);
}

void CommonFuncHelper::CreateCheckBox(TWinControl* owner, TBitmap* background, lm::LmCheckBox*& checkBox,
                                      int left, int top, const TCheckBoxImages& images,
                                      const TOptionalText& caption, const TOptionalText& hint) {
    // The pointer's type selects the control class, and the lengths of the path list and slot
    // table are deduced from the arguments.
    BuildCheckControl(owner, background, checkBox, left, top, images, kCheckBoxSlots, caption, hint);
    // Possible only after the build, which is what sets checkBox through the reference.
    checkBox->TextEffect()->GetUnchecked()->GetDisabled()->GetFont()->SetColor(kDisabledTextColor);
}

void CommonFuncHelper::CreateRadioButton(TWinControl* owner, TBitmap* background, lm::LmRadioButton*& radioButton,
                                         int left, int top, const TRadioButtonImages& images,
                                         const TOptionalText& caption, const TOptionalText& hint, int groupIndex) {
    BuildCheckControl(owner, background, radioButton, left, top, images, kRadioButtonSlots, caption, hint);
    radioButton->SetGroupIndex(groupIndex);
}

void CommonFuncHelper::CreateImage(TWinControl* owner, lm::LmImage*& image, const UnicodeString& path, int left,
                                   int top) {
    image = NewChild<lm::LmImage>(owner);
    image->SetLeft(left);
    image->SetTop(top);
    // No width or height is set here; the control takes its size from the picture loaded next.
    image->SetAutoSize(true);
    // Goes straight to the loader, so an empty path is not skipped here as it is for state
    // bitmaps.
    lm::LoadPngToBitmap(path, image->Picture()->Bitmap());
}

// The label comes back hidden, without caption or position; the caller sets these and then shows
// it.
TLabel* CommonFuncHelper::CreateLabel(TWinControl* owner) {
    TLabel* label = new TLabel(owner);
    label->Font()->SetName(kCaptionFontName);
    label->SetTransparent(true);
    label->SetAutoSize(true);
    label->SetVisible(false);
    label->SetAlignment(taLeftJustify);
    label->Font()->SetHeight(kCaptionFontHeight);
    label->Font()->SetColor(kCheckTextColor);
    // Only a starting size: with AutoSize on, the label fits itself to its caption.
    label->SetWidth(100);
    label->SetHeight(kCaptionFontHeight);
    // Set last, so the label joins its parent with font, size and hidden state already in place.
    label->SetParent(owner);
    return label;
}

// Both the window class and the title must match. The result is null when no such top-level window
// exists, which TWarningForm::CreateParams relies on.
HWND CommonFuncHelper::FindSuiteMainWindow() { return FindWindowW(L"TMainForm", L"Zentrix"); }
