#pragma once
// The user-interface tool: the language index, fixed when it is first used, and
// the makers of the panel's combo boxes and of labels beside other controls.
#include "KWUITool_logic.h"
#include "factory.h"

namespace lm {
class VyrComboBoxRegular;
}

class KWUITool {
public:
    static KWUITool& GetInstance();

    KWUITool();
    KWUITool(const KWUITool&) = delete;
    KWUITool& operator=(const KWUITool&) = delete;

    // 0 English ... 7 SChinese (LanguageIndexOfName).
    int GetLanguage() const { return FLanguage; }

    // As CommonFuncHelper's namesakes.
    void CreateButton(TWinControl* owner, TBitmap* background, lm::LmButton*& button, int left, int top,
                      const TButtonImages& images, const TOptionalText& caption, const TOptionalText& hint);
    void CreateCheckBox(TWinControl* owner, TBitmap* background, lm::LmCheckBox*& checkBox, int left, int top,
                        const TCheckBoxImages& images, const TOptionalText& caption, const TOptionalText& hint);
    // A visible label 5 pixels right of the anchor, at the anchor's top.
    void CreateLabel(TWinControl* owner, TControl* anchor, TLabel*& label, const UnicodeString& text,
                     const UnicodeString& hint);
    // The combo box is the caller's to delete (before the owner goes, or never); its
    // parts belong to the owner.
    lm::VyrComboBoxRegular* CreateComboBox(TWinControl* owner, TBitmap* background, int left, int top,
                                           int dropDownHeight, const UnicodeString& skinFolder);

private:
    int FLanguage;
};
