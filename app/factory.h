#pragma once
// Makers of the skinned controls with the panel's uniform caption style, and the
// look-up of the utility suite's main window.
#include <array>
#include <optional>

#include "LmButton.h"
#include "LmImage.h"
#include "StdCtrls.h"
#include "Win32.h"

// An absent caption or hint is not applied; an empty one is.
using TOptionalText = std::optional<UnicodeString>;

// Full paths of PNG files; an empty path leaves that state bitmap empty.
// Raised, Sunken, Hovered, Disabled.
using TButtonImages = std::array<UnicodeString, 4>;
// Unchecked Raised, Hovered, Sunken, Disabled; then the same of the checked set.
using TCheckBoxImages = std::array<UnicodeString, 8>;
// Unchecked Raised; unchecked Hovered and Sunken; checked Raised; checked Hovered
// and Sunken; unchecked Disabled; checked Disabled.
using TRadioButtonImages = std::array<UnicodeString, 6>;

// Each control is owned by the given owner and shown on it. It is stored through the
// out reference as soon as it exists, so when a skin file cannot be opened (the
// EFOpenError goes to the caller) the caller still knows the control.
class CommonFuncHelper {
public:
    static CommonFuncHelper& GetInstance();

    void CreateButton(TWinControl* owner, TBitmap* background, lm::LmButton*& button, int left, int top,
                      const TButtonImages& images, const TOptionalText& caption, const TOptionalText& hint);
    // Size, caption style, background, caption and hint of a button whose bitmaps are loaded; shows it.
    void SetButtonStyle(TBitmap* background, lm::LmButton* button, const TOptionalText& caption,
                        const TOptionalText& hint);
    void CreateCheckBox(TWinControl* owner, TBitmap* background, lm::LmCheckBox*& checkBox, int left, int top,
                        const TCheckBoxImages& images, const TOptionalText& caption, const TOptionalText& hint);
    void CreateRadioButton(TWinControl* owner, TBitmap* background, lm::LmRadioButton*& radioButton, int left,
                           int top, const TRadioButtonImages& images, const TOptionalText& caption,
                           const TOptionalText& hint, int groupIndex);
    // Takes the picture's size.
    void CreateImage(TWinControl* owner, lm::LmImage*& image, const UnicodeString& path, int left, int top);
    // A hidden, transparent, auto-sized label in the panel's font; the caller places and shows it.
    TLabel* CreateLabel(TWinControl* owner);

    // The suite's main window (class "TMainForm", caption "Zentrix"), or null.
    HWND FindSuiteMainWindow();
};
