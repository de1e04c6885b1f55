#pragma once
// The skinned buttons: the custom control with its input flags, the abstract
// custom button that composes a state bitmap and its caption, and the push
// button, radio button and check box. Their text effects and appearances come
// with this header.
//
// Visual states: 0 Raised, 1 Sunken, 2 Hovered, 3 Disabled, 4 Focused, 5 Active.
// Check groups: 0 unchecked, 1 checked, 2 grayed.
#include <cstdint>
#include <memory>

#include "Classes.h"
#include "Controls.h"
#include "Graphics.h"
#include "LmAppearance.h"
#include "LmButton_logic.h"
#include "LmTextEffect.h"
#include "textpainter.h"

namespace lm {

// ---- Custom control and custom button ----------------------------------------------

// A windowed control that follows three input flags (pointer inside, left button
// held on it, Space or Return held) and paints at once on each change, so that a
// descendant's Paint can choose its look from them. It reports the pointer's
// leave (and, with Repeated, its rest, repeating a held press) through
// TrackMouseEvent, and never erases its background.
class LmCustomControl : public TCustomControl {
public:
    explicit LmCustomControl(TComponent* owner);
    ~LmCustomControl() override;

    bool Repeated() const { return FRepeated; }
    // Takes effect the next time the tracking is armed.
    void SetRepeated(bool value) { FRepeated = value; }
    bool MouseInside() const { return FMouseInside; }
    bool KeyPressed() const { return FKeyPressed; }
    bool MousePressed() const { return FMousePressed; }
    // The parent's background picture in parent coordinates; not owned.
    TBitmap* InputBkgnd() const { return FInputBkgnd; }

    // Invalidates even when the value is unchanged.
    void SetEnabled(bool value) override;
    // Client coordinates inside the control's rectangle.
    virtual bool IsPointInside(int x, int y);

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    void WndProc(TMessage& message) override;
    void Dispatch(TMessage& message) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyUp(WORD& key, TShiftState shift) override;
    void DoEnter() override;
    void DoExit() override;

    // Asks for the leave notification, and with Repeated for the hover one too.
    void StartMouseTracking();
    // Runs Paint on the control's window now, outside the system's paint cycle.
    void PaintAtOnce();

    TBitmap* FInputBkgnd = nullptr;

private:
    void WMMouseHover(TMessage& message);
    void WMMouseLeave(TMessage& message);

    bool FRepeated = false;
    bool FMouseInside = false;
    bool FKeyPressed = false;
    bool FMousePressed = false;
};

// The abstract skinned button. Each paint chooses the visual state from the input
// flags, asks the descendant for that state's bitmap and hands a copy of it to
// PaintStateBitmap, which composes it over InputBkgnd (32-bit bitmaps only),
// draws the caption with the descendant's painter and shows the result.
class LmCustomButton : public LmCustomControl {
public:
    explicit LmCustomButton(TComponent* owner);
    ~LmCustomButton() override;

    // The image index the last paint drew, with its set's offset; -1 before the first.
    std::int32_t LastImageIndex() const { return FLastImageIndex; }
    // The visual state the last paint chose.
    std::int32_t VisualState() const { return FVisualState; }
    void SetInputBkgnd(TBitmap* bitmap);
    bool WordWrap() const { return FWordWrap; }
    virtual void SetWordWrap(bool value);
    TAlignment Alignment() const { return FAlignment; }
    virtual void SetAlignment(TAlignment value);
    TTextLayout Layout() const { return FLayout; }
    virtual void SetLayout(TTextLayout value);
    // Configured in place; a change of a margin does not repaint.
    LmTextMargins* TextMargins() const { return FTextMargins.get(); }
    void SetTextMargins(LmTextMargins* margins) { FTextMargins->Assign(margins); }

    // The size of the control's natural image (its Raised bitmap).
    virtual void GetImageSize(int& width, int& height) = 0;
    virtual void DrawCaption(TBitmap* bitmap, std::int32_t imageIndex);
    // The caption's painter for the image; it belongs to the text effect.
    virtual TTextPainter* GetTextEffectPainter(std::int32_t imageIndex) = 0;

    TRect GetTextRect();
    std::uint32_t GetTextFormat() const;
    // bitmap is the caller's copy of a state bitmap, imageIndex its place in its set (0-5).
    void PaintStateBitmap(TBitmap* bitmap, std::int32_t imageIndex);
    // The change handler of the appearance: index 0 resizes the control to the
    // Raised bitmap; a change of the image last drawn repaints it.
    void AppearanceChanged(TObject* sender, std::int32_t index);
    virtual void UpdateVisualState();
    virtual void PaintVisualState();

protected:
    void Paint() override;
    // The appearance's bitmap for the visual state in the control's check group,
    // with its image index (the set's offset included).
    virtual TBitmap* GetStateBitmap(std::int32_t state, std::int32_t& index) = 0;

private:
    std::int32_t FLastImageIndex = -1;
    std::int32_t FVisualState = kRaised;
    bool FWordWrap = false;
    TAlignment FAlignment = taCenter;
    TTextLayout FLayout = tlCenter;
    std::unique_ptr<LmTextMargins> FTextMargins;
};

// ---- Button, radio button and check box --------------------------------------------

// A push button with six state bitmaps; a click hands ModalResult to its form.
class LmButton : public LmCustomButton {
public:
    explicit LmButton(TComponent* owner);
    ~LmButton() override;

    std::int32_t ModalResult() const { return FModalResult; }
    void SetModalResult(std::int32_t value) { FModalResult = value; }
    LmButtonAppearance* Appearance() const { return FAppearance.get(); }
    void SetAppearance(LmButtonAppearance* appearance) { FAppearance->Assign(appearance); }
    LmButtonOuterGlowTextEffect* TextEffect() const { return FTextEffect.get(); }
    void SetTextEffect(LmButtonOuterGlowTextEffect* effect) { FTextEffect->Assign(effect); }

    bool CanAutoSize(int& newWidth, int& newHeight) override;
    void GetImageSize(int& width, int& height) override;
    TTextPainter* GetTextEffectPainter(std::int32_t imageIndex) override;

protected:
    TBitmap* GetStateBitmap(std::int32_t state, std::int32_t& index) override;
    void Click() override;

private:
    void FontChanged(TObject* sender);

    std::int32_t FModalResult = 0;
    std::unique_ptr<LmButtonAppearance> FAppearance;
    std::unique_ptr<LmButtonOuterGlowTextEffect> FTextEffect;
};

// Checked or not; checking it unchecks the radio buttons of the same parent
// that share its GroupIndex.
class LmRadioButton : public LmCustomButton {
public:
    explicit LmRadioButton(TComponent* owner);
    ~LmRadioButton() override;

    LmRadioButtonAppearance* Appearance() const { return FAppearance.get(); }
    void SetAppearance(LmRadioButtonAppearance* appearance) { FAppearance->Assign(appearance); }
    LmRadioButtonOuterGlowTextEffect* TextEffect() const { return FTextEffect.get(); }
    void SetTextEffect(LmRadioButtonOuterGlowTextEffect* effect) { FTextEffect->Assign(effect); }
    std::int32_t GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(std::int32_t value) { FGroupIndex = value; }

    bool CanAutoSize(int& newWidth, int& newHeight) override;
    void GetImageSize(int& width, int& height) override;
    TTextPainter* GetTextEffectPainter(std::int32_t imageIndex) override;
    virtual bool GetChecked();
    virtual void SetChecked(bool value);

protected:
    TBitmap* GetStateBitmap(std::int32_t state, std::int32_t& index) override;
    void Click() override;
    void DblClick() override;
    void KeyPress(wchar_t& key) override;

private:
    void FontChanged(TObject* sender);
    void UncheckSiblings();

    std::unique_ptr<LmRadioButtonAppearance> FAppearance;
    std::int32_t FChecked = 0;
    std::int32_t FGroupIndex = 0;
    std::unique_ptr<LmRadioButtonOuterGlowTextEffect> FTextEffect;
};

// Unchecked, checked or grayed; a click moves it to the next state.
class LmCheckBox : public LmCustomButton {
public:
    explicit LmCheckBox(TComponent* owner);
    ~LmCheckBox() override;

    LmCheckBoxAppearance* Appearance() const { return FAppearance.get(); }
    void SetAppearance(LmCheckBoxAppearance* appearance) { FAppearance->Assign(appearance); }
    LmCheckBoxOuterGlowTextEffect* TextEffect() const { return FTextEffect.get(); }
    // Copies the effect and invalidates.
    void SetTextEffect(LmCheckBoxOuterGlowTextEffect* effect);
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool value) { FAllowGrayed = value; }
    TCheckBoxState GetState() const { return FState; }
    void SetState(TCheckBoxState value);

    bool CanAutoSize(int& newWidth, int& newHeight) override;
    void GetImageSize(int& width, int& height) override;
    TTextPainter* GetTextEffectPainter(std::int32_t imageIndex) override;
    virtual bool GetChecked();
    virtual void SetChecked(bool value);

protected:
    TBitmap* GetStateBitmap(std::int32_t state, std::int32_t& index) override;
    void Click() override;
    void KeyPress(wchar_t& key) override;

private:
    void FontChanged(TObject* sender);

    std::unique_ptr<LmCheckBoxAppearance> FAppearance;
    std::unique_ptr<LmCheckBoxOuterGlowTextEffect> FTextEffect;
    TCheckBoxState FState = cbUnchecked;
    bool FAllowGrayed = false;
};

}  // namespace lm
