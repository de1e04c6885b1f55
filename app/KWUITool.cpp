/*
 * Fixes the interface language index and makes controls for the panel. Buttons and check boxes
 * pass straight to CommonFuncHelper, while labels and combo boxes get their placement and looks
 * here. CreateLabel measures its anchor, so the anchor needs its final position and width before
 * the call.
 */
#include "KWUITool.h"

#include <memory>

#include "Vyrcombobox.h"
#include "lingwa.h"

KWUITool& KWUITool::GetInstance() {
    static KWUITool instance;
    return instance;
}

// The language is looked up once, so with GetInstance a later change of language is not seen until
// the program restarts.
KWUITool::KWUITool() : FLanguage(LanguageIndexOfName(GetLanguageName())) {}

namespace {

constexpr int kBesideLabelFontHeight = 18;
constexpr int kBesideLabelGap = 5;
constexpr TColor kBesideLabelColor = 0xFFE270;

}  // namespace

void KWUITool::CreateButton(TWinControl* owner, TBitmap* background, lm::LmButton*& button, int left, int top,
                            const TButtonImages& images, const TOptionalText& caption, const TOptionalText& hint) {
    CommonFuncHelper::GetInstance().CreateButton(owner, background, button, left, top, images, caption, hint);
}

void KWUITool::CreateCheckBox(TWinControl* owner, TBitmap* background, lm::LmCheckBox*& checkBox, int left, int top,
                              const TCheckBoxImages& images, const TOptionalText& caption,
                              const TOptionalText& hint) {
    CommonFuncHelper::GetInstance().CreateCheckBox(owner, background, checkBox, left, top, images, caption, hint);
}

void KWUITool::CreateLabel(TWinControl* owner, TControl* anchor, TLabel*& label, const UnicodeString& text,
                           const UnicodeString& hint) {
    label = CommonFuncHelper::GetInstance().CreateLabel(owner);
    label->SetCaption(text);
    label->Font()->SetHeight(kBesideLabelFontHeight);
    // Worked out once from the anchor: at left 44 and 20 wide, the label starts at 69. Moving the
    // anchor later does not move the label.
    label->SetLeft(anchor->Left() + anchor->Width() + kBesideLabelGap);
    label->SetTop(anchor->Top());
    label->SetVisible(true);
    label->SetColor(kBesideLabelColor);
    label->SetHint(hint);
    label->SetEllipsisPosition(epEndEllipsis);
    // An empty hint turns hint display off.
    label->SetShowHint(!hint.empty());
}

lm::VyrComboBoxRegular* KWUITool::CreateComboBox(TWinControl* owner, TBitmap* background, int left, int top,
                                                 int dropDownHeight, const UnicodeString& skinFolder) {
    // The unique_ptr frees the box if a setup step throws; release at the end hands it to the
    // caller.
    auto comboBox = std::make_unique<lm::VyrComboBoxRegular>();
    comboBox->Initialize(owner, skinFolder);
    comboBox->SetFont(comboBox->GetFont());
    comboBox->SetDropDownHeight(dropDownHeight);
    comboBox->SetLeft(left);
    comboBox->SetTop(top);
    comboBox->SetParent(owner);
    comboBox->SetVisible(true);
    comboBox->SetInputBkgnd(background);
    return comboBox.release();
}
