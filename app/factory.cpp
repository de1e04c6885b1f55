#include "factory.h"

#include "PngManager.h"

namespace {

const wchar_t kCaptionFontName[] = L"Verdana";
constexpr int kCaptionFontHeight = 15;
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

void LoadStateBitmap(const UnicodeString& path, TBitmap* bitmap) {
    if (!path.empty()) lm::LoadPngToBitmap(path, bitmap);
}

void SizeToRaised(lm::LmCustomButton* control, TBitmap* raised) {
    control->SetWidth(raised->Width());
    control->SetHeight(raised->Height());
}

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

}  // namespace

CommonFuncHelper& CommonFuncHelper::GetInstance() {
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
    LoadStateBitmap(images[0], appearance->GetRaised());
    LoadStateBitmap(images[1], appearance->GetSunken());
    LoadStateBitmap(images[2], appearance->GetHovered());
    LoadStateBitmap(images[3], appearance->GetDisabled());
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
    sunken->SetOffsetX(1);
    sunken->SetOffsetY(1);
    ApplyCaptionAndHint(button, caption, hint);
    button->SetVisible(true);
}

void CommonFuncHelper::CreateCheckBox(TWinControl* owner, TBitmap* background, lm::LmCheckBox*& checkBox,
                                      int left, int top, const TCheckBoxImages& images,
                                      const TOptionalText& caption, const TOptionalText& hint) {
    checkBox = NewChild<lm::LmCheckBox>(owner);
    checkBox->SetLeft(left);
    checkBox->SetTop(top);
    lm::LmButtonAppearance* unchecked = checkBox->Appearance()->GetUnchecked();
    lm::LmButtonAppearance* checked = checkBox->Appearance()->GetChecked();
    LoadStateBitmap(images[0], unchecked->GetRaised());
    LoadStateBitmap(images[1], unchecked->GetHovered());
    LoadStateBitmap(images[2], unchecked->GetSunken());
    LoadStateBitmap(images[3], unchecked->GetDisabled());
    LoadStateBitmap(images[4], checked->GetRaised());
    LoadStateBitmap(images[5], checked->GetHovered());
    LoadStateBitmap(images[6], checked->GetSunken());
    LoadStateBitmap(images[7], checked->GetDisabled());
    SizeToRaised(checkBox, unchecked->GetRaised());
    SetCaptionFont(checkBox->Font(), kCheckTextColor);
    checkBox->TextEffect()->GetUnchecked()->GetDisabled()->GetFont()->SetColor(kDisabledTextColor);
    checkBox->SetInputBkgnd(background);
    ApplyCaptionAndHint(checkBox, caption, hint);
    checkBox->SetVisible(true);
}

void CommonFuncHelper::CreateRadioButton(TWinControl* owner, TBitmap* background, lm::LmRadioButton*& radioButton,
                                         int left, int top, const TRadioButtonImages& images,
                                         const TOptionalText& caption, const TOptionalText& hint, int groupIndex) {
    radioButton = NewChild<lm::LmRadioButton>(owner);
    radioButton->SetLeft(left);
    radioButton->SetTop(top);
    lm::LmButtonAppearance* unchecked = radioButton->Appearance()->GetUnchecked();
    lm::LmButtonAppearance* checked = radioButton->Appearance()->GetChecked();
    LoadStateBitmap(images[0], unchecked->GetRaised());
    LoadStateBitmap(images[1], unchecked->GetHovered());
    LoadStateBitmap(images[1], unchecked->GetSunken());
    LoadStateBitmap(images[2], checked->GetRaised());
    LoadStateBitmap(images[3], checked->GetHovered());
    LoadStateBitmap(images[3], checked->GetSunken());
    LoadStateBitmap(images[4], unchecked->GetDisabled());
    LoadStateBitmap(images[5], checked->GetDisabled());
    SizeToRaised(radioButton, unchecked->GetRaised());
    radioButton->SetGroupIndex(groupIndex);
    radioButton->SetInputBkgnd(background);
    SetCaptionFont(radioButton->Font(), kCheckTextColor);
    ApplyCaptionAndHint(radioButton, caption, hint);
    radioButton->SetVisible(true);
}

void CommonFuncHelper::CreateImage(TWinControl* owner, lm::LmImage*& image, const UnicodeString& path, int left,
                                   int top) {
    image = NewChild<lm::LmImage>(owner);
    image->SetLeft(left);
    image->SetTop(top);
    image->SetAutoSize(true);
    lm::LoadPngToBitmap(path, image->Picture()->Bitmap());
}

TLabel* CommonFuncHelper::CreateLabel(TWinControl* owner) {
    TLabel* label = new TLabel(owner);
    label->Font()->SetName(kCaptionFontName);
    label->SetTransparent(true);
    label->SetAutoSize(true);
    label->SetVisible(false);
    label->SetAlignment(taLeftJustify);
    label->Font()->SetHeight(kCaptionFontHeight);
    label->Font()->SetColor(kCheckTextColor);
    label->SetWidth(100);
    label->SetHeight(kCaptionFontHeight);
    label->SetParent(owner);
    return label;
}

HWND CommonFuncHelper::FindSuiteMainWindow() { return FindWindowW(L"TMainForm", L"Zentrix"); }
