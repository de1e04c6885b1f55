#pragma once
// The skinned buttons' property objects: glow text styles, caption margins, the
// text effects by check group and visual state, and the appearances (state
// bitmaps with their fallbacks). The controls that use them follow at the end.
//
// Visual states: 0 Raised, 1 Sunken, 2 Hovered, 3 Disabled, 4 Focused, 5 Active.
// Check groups: 0 unchecked, 1 checked, 2 grayed.
#include <array>
#include <cstdint>
#include <memory>

#include "Classes.h"
#include "Controls.h"
#include "Graphics.h"
#include "LmButton_logic.h"
#include "textpainter.h"

namespace lm {

// ---- Text radiation effect and text margins ---------------------------------------

class LmTextRadiationEffect;

// Draws in the style of one radiation effect: puts the effect's font on the
// target and leaves the glow to the effect's outer-glow painter. Owned by the
// effect; its Release does nothing.
class LmOuterGlowTextEffectPainter : public TTextPainter {
public:
    explicit LmOuterGlowTextEffectPainter(LmTextRadiationEffect* effect) : FEffect(effect) {}

    // On a canvas the effect's offsets are not applied.
    void DrawText(TCanvas* canvas, const char* text, const TRect& rect, UINT format, bool viaBitmap) override;
    void DrawText(TCanvas* canvas, const wchar_t* text, const TRect& rect, UINT format, bool viaBitmap) override;
    // Shifted by the effect's offsets; only pixels inside rect change.
    void DrawText(TBitmap* bitmap, const char* text, const TRect& rect, UINT format, bool viaBitmap) override;
    void DrawText(TBitmap* bitmap, const wchar_t* text, const TRect& rect, UINT format, bool viaBitmap) override;
    void CalcTextRect(TCanvas* canvas, const char* text, TRect& rect, UINT format) override;
    void CalcTextRect(TCanvas* canvas, const wchar_t* text, TRect& rect, UINT format) override;

private:
    template <typename Char>
    void DrawOnBitmap(TBitmap* bitmap, const Char* text, const TRect& rect, UINT format, bool viaBitmap);

    LmTextRadiationEffect* FEffect;
};

// One glow-text style. The value setters fire OnChange only on a change; the
// font returned by GetFont may be styled in place, which fires nothing.
class LmTextRadiationEffect : public TPersistent {
public:
    explicit LmTextRadiationEffect(TNotifyEvent onChange);
    ~LmTextRadiationEffect() override;
    LmTextRadiationEffect(const LmTextRadiationEffect&) = delete;
    LmTextRadiationEffect& operator=(const LmTextRadiationEffect&) = delete;

    std::uint8_t GetOpacity() const { return FGlowPainter->Opacity; }
    void SetOpacity(std::uint8_t value);
    std::uint32_t GetRadius() const { return FGlowPainter->Radius; }
    void SetRadius(std::uint32_t value);
    std::uint8_t GetSpread() const { return FGlowPainter->Spread; }
    void SetSpread(std::uint8_t value);
    TColor GetColor() const { return FGlowPainter->Color; }
    void SetColor(TColor value);
    std::int32_t GetRadiationX() const { return FGlowPainter->Radiation.X; }
    void SetRadiationX(std::int32_t value);
    std::int32_t GetRadiationY() const { return FGlowPainter->Radiation.Y; }
    void SetRadiationY(std::int32_t value);
    std::int32_t GetOffsetX() const { return FOffsetX; }
    void SetOffsetX(std::int32_t value);
    std::int32_t GetOffsetY() const { return FOffsetY; }
    void SetOffsetY(std::int32_t value);
    TFont* GetFont() const { return FFont.get(); }
    // Copies font (unless it is this effect's own) and fires OnChange.
    void SetFont(TFont* font);

    // The painter of this style; it lives as long as the effect.
    TTextPainter* GetPainter() const { return FEffectPainter.get(); }

    TNotifyEvent OnChange;

protected:
    // Copies every value and the font into another effect, then fires its OnChange once.
    void AssignTo(TPersistent* dest) override;

private:
    friend class LmOuterGlowTextEffectPainter;

    template <typename T>
    void Store(T& member, T value);

    std::int32_t FOffsetX = 0;
    std::int32_t FOffsetY = 0;
    std::unique_ptr<TFont> FFont;
    OuterGlowTextPainterHandle FGlowPainter;
    std::unique_ptr<LmOuterGlowTextEffectPainter> FEffectPainter;
};

// Caption insets. Every write fires OnChange, also when the value is unchanged.
class LmTextMargins : public TPersistent {
public:
    LmTextMargins() = default;
    LmTextMargins(const LmTextMargins&) = delete;
    LmTextMargins& operator=(const LmTextMargins&) = delete;

    std::int32_t GetLeft() const { return FLeft; }
    void SetLeft(std::int32_t value);
    std::int32_t GetRight() const { return FRight; }
    void SetRight(std::int32_t value);
    std::int32_t GetTop() const { return FTop; }
    void SetTop(std::int32_t value);
    std::int32_t GetBottom() const { return FBottom; }
    void SetBottom(std::int32_t value);

    TNotifyEvent OnChange;

protected:
    void AssignTo(TPersistent* dest) override;

private:
    void Write(std::int32_t& member, std::int32_t value);

    std::int32_t FLeft = 0;
    std::int32_t FRight = 0;
    std::int32_t FTop = 0;
    std::int32_t FBottom = 0;
};

// ---- Control text effects ----------------------------------------------------------

// The glow styles of a control by check group and visual state. A change of any
// owned style reaches OnChange as a change of this object.
class LmCtrlTextEffect : public TPersistent {
public:
    LmCtrlTextEffect() = default;
    explicit LmCtrlTextEffect(TNotifyEvent onChange) : OnChange(onChange) {}
    LmCtrlTextEffect(const LmCtrlTextEffect&) = delete;
    LmCtrlTextEffect& operator=(const LmCtrlTextEffect&) = delete;

    // The painter of the style for this group and state, owned by the style.
    virtual TTextPainter* GetPainter(std::int32_t group, std::int32_t state) = 0;

    // The change handler of every owned style.
    void EffectChanged(TObject* sender);

    TNotifyEvent OnChange;

protected:
    TNotifyEvent ChildChangeEvent() { return TNotifyEvent(this, &LmCtrlTextEffect::EffectChanged); }
};

// One style per visual state. Only Raised exists from the start; the others are
// made on first use from Raised as it is then, and kept.
class LmButtonOuterGlowTextEffect : public LmCtrlTextEffect {
public:
    LmButtonOuterGlowTextEffect();
    explicit LmButtonOuterGlowTextEffect(TNotifyEvent onChange);
    ~LmButtonOuterGlowTextEffect() override;

    LmTextRadiationEffect* GetRaised() const { return FRaised.get(); }
    void SetRaised(LmTextRadiationEffect* effect);
    // Sunken starts from Raised's font, shifted by (2, 2), with a new effect's glow values.
    LmTextRadiationEffect* GetSunken();
    void SetSunken(LmTextRadiationEffect* effect);
    LmTextRadiationEffect* GetHovered();
    void SetHovered(LmTextRadiationEffect* effect);
    // Disabled starts as a copy of Raised in the font colour clGrayText.
    LmTextRadiationEffect* GetDisabled();
    void SetDisabled(LmTextRadiationEffect* effect);
    LmTextRadiationEffect* GetFocused();
    void SetFocused(LmTextRadiationEffect* effect);
    LmTextRadiationEffect* GetActive();
    void SetActive(LmTextRadiationEffect* effect);

    // The group is not used; a state outside 0-5 gives Raised.
    TTextPainter* GetPainter(std::int32_t group, std::int32_t state) override;

protected:
    void AssignTo(TPersistent* dest) override;

private:
    // The state's style, made from Raised by copying it when it does not exist yet.
    LmTextRadiationEffect* CopyOfRaised(std::unique_ptr<LmTextRadiationEffect>& member);
    std::unique_ptr<LmTextRadiationEffect> NewStyle();

    std::unique_ptr<LmTextRadiationEffect> FRaised;
    std::unique_ptr<LmTextRadiationEffect> FSunken;
    std::unique_ptr<LmTextRadiationEffect> FHovered;
    std::unique_ptr<LmTextRadiationEffect> FDisabled;
    std::unique_ptr<LmTextRadiationEffect> FFocused;
    std::unique_ptr<LmTextRadiationEffect> FActive;
};

// An Unchecked set and, made on first use as a copy of it, a Checked set.
class LmRadioButtonOuterGlowTextEffect : public LmCtrlTextEffect {
public:
    LmRadioButtonOuterGlowTextEffect();
    ~LmRadioButtonOuterGlowTextEffect() override;

    LmButtonOuterGlowTextEffect* GetUnchecked() const { return FUnchecked.get(); }
    void SetUnchecked(LmButtonOuterGlowTextEffect* effect);
    LmButtonOuterGlowTextEffect* GetChecked();
    void SetChecked(LmButtonOuterGlowTextEffect* effect);

    // Group 1 draws from Checked, any other from Unchecked.
    TTextPainter* GetPainter(std::int32_t group, std::int32_t state) override;

protected:
    void AssignTo(TPersistent* dest) override;

private:
    std::unique_ptr<LmButtonOuterGlowTextEffect> FChecked;
    std::unique_ptr<LmButtonOuterGlowTextEffect> FUnchecked;
};

// Unchecked, Checked and Grayed sets; Checked and Grayed are made on first use
// as copies of Unchecked, Grayed with its Raised style in the font colour clGray.
class LmCheckBoxOuterGlowTextEffect : public LmCtrlTextEffect {
public:
    LmCheckBoxOuterGlowTextEffect();
    ~LmCheckBoxOuterGlowTextEffect() override;

    LmButtonOuterGlowTextEffect* GetUnchecked() const { return FUnchecked.get(); }
    void SetUnchecked(LmButtonOuterGlowTextEffect* effect);
    LmButtonOuterGlowTextEffect* GetChecked();
    void SetChecked(LmButtonOuterGlowTextEffect* effect);
    LmButtonOuterGlowTextEffect* GetGrayed();
    void SetGrayed(LmButtonOuterGlowTextEffect* effect);

    // Group 1 draws from Checked, group 2 from Grayed, any other from Unchecked.
    TTextPainter* GetPainter(std::int32_t group, std::int32_t state) override;

protected:
    void AssignTo(TPersistent* dest) override;

private:
    std::unique_ptr<LmButtonOuterGlowTextEffect> FChecked;
    std::unique_ptr<LmButtonOuterGlowTextEffect> FUnchecked;
    std::unique_ptr<LmButtonOuterGlowTextEffect> FGrayed;
};

// ---- Control appearances -----------------------------------------------------------

// (Sender, image index): 0-5 the states of the unchecked set, 6 + state of the
// checked set, 12 + state of a check box's gray set.
using TAppearanceChangeEvent = TEvent<TObject*, std::int32_t>;

class LmCtrlAppearance : public TPersistent {
public:
    LmCtrlAppearance() = default;
    LmCtrlAppearance(const LmCtrlAppearance&) = delete;
    LmCtrlAppearance& operator=(const LmCtrlAppearance&) = delete;

    // The bitmap to draw for the group and state, with its image index. Always
    // one of the appearance's own bitmaps, possibly empty; callers copy it before
    // drawing on it.
    virtual TBitmap* GetBitmap(std::int32_t group, std::int32_t state, std::int32_t& index) = 0;
};

// Six state bitmaps. A state without a picture falls back: Sunken, Focused and
// Active to Hovered, Hovered and Disabled to Raised; a state outside 0-5 is Raised.
class LmButtonAppearance : public LmCtrlAppearance {
public:
    static constexpr std::int32_t kStateCount = 6;

    explicit LmButtonAppearance(TAppearanceChangeEvent onChange);
    ~LmButtonAppearance() override;

    // The state bitmaps themselves: a picture loaded into one fires OnChange
    // with its state's index.
    TBitmap* GetRaised() const { return FBitmaps[0].get(); }
    TBitmap* GetSunken() const { return FBitmaps[1].get(); }
    TBitmap* GetHovered() const { return FBitmaps[2].get(); }
    TBitmap* GetDisabled() const { return FBitmaps[3].get(); }
    TBitmap* GetFocused() const { return FBitmaps[4].get(); }
    TBitmap* GetActive() const { return FBitmaps[5].get(); }
    // Copies the bitmap (null empties the state); OnChange then fires twice.
    void SetRaised(TBitmap* bitmap) { SetBitmap(0, bitmap); }
    void SetSunken(TBitmap* bitmap) { SetBitmap(1, bitmap); }
    void SetHovered(TBitmap* bitmap) { SetBitmap(2, bitmap); }
    void SetDisabled(TBitmap* bitmap) { SetBitmap(3, bitmap); }
    void SetFocused(TBitmap* bitmap) { SetBitmap(4, bitmap); }
    void SetActive(TBitmap* bitmap) { SetBitmap(5, bitmap); }
    void SetBitmap(std::int32_t index, TBitmap* bitmap);

    // The group is not used.
    TBitmap* GetBitmap(std::int32_t group, std::int32_t state, std::int32_t& index) override;

    void BitmapChanged(TObject* sender);

    TAppearanceChangeEvent OnChange;

protected:
    void AssignTo(TPersistent* dest) override;

private:
    std::array<std::unique_ptr<TBitmap>, kStateCount> FBitmaps;
};

// An Unchecked and a Checked set; the Checked set's changes report 6 + state.
class LmRadioButtonAppearance : public LmCtrlAppearance {
public:
    explicit LmRadioButtonAppearance(TAppearanceChangeEvent onChange);
    ~LmRadioButtonAppearance() override;

    LmButtonAppearance* GetUnchecked() const { return FUnchecked.get(); }
    void SetUnchecked(LmButtonAppearance* appearance) { FUnchecked->Assign(appearance); }
    LmButtonAppearance* GetChecked() const { return FChecked.get(); }
    void SetChecked(LmButtonAppearance* appearance) { FChecked->Assign(appearance); }

    // Group 1 draws from the Checked set (index 6 + state) unless its bitmap is
    // empty; otherwise, and for any other group, from the Unchecked set.
    TBitmap* GetBitmap(std::int32_t group, std::int32_t state, std::int32_t& index) override;

    void AppearanceChanged(TObject* sender, std::int32_t index);

    TAppearanceChangeEvent OnChange;

protected:
    void AssignTo(TPersistent* dest) override;

private:
    std::unique_ptr<LmButtonAppearance> FChecked;
    std::unique_ptr<LmButtonAppearance> FUnchecked;
};

// Unchecked, Checked and Gray sets; Checked's changes report 6 + state, Gray's
// 12 + state. Grayed (group 2) is drawn from the Unchecked set like group 0.
class LmCheckBoxAppearance : public LmCtrlAppearance {
public:
    explicit LmCheckBoxAppearance(TAppearanceChangeEvent onChange);
    ~LmCheckBoxAppearance() override;

    LmButtonAppearance* GetUnchecked() const { return FUnchecked.get(); }
    void SetUnchecked(LmButtonAppearance* appearance) { FUnchecked->Assign(appearance); }
    LmButtonAppearance* GetChecked() const { return FChecked.get(); }
    void SetChecked(LmButtonAppearance* appearance) { FChecked->Assign(appearance); }
    LmButtonAppearance* GetGray() const { return FGray.get(); }
    void SetGray(LmButtonAppearance* appearance) { FGray->Assign(appearance); }

    TBitmap* GetBitmap(std::int32_t group, std::int32_t state, std::int32_t& index) override;

    void AppearanceChanged(TObject* sender, std::int32_t index);

    TAppearanceChangeEvent OnChange;

protected:
    void AssignTo(TPersistent* dest) override;

private:
    std::unique_ptr<LmButtonAppearance> FChecked;
    std::unique_ptr<LmButtonAppearance> FUnchecked;
    std::unique_ptr<LmButtonAppearance> FGray;
};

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

// The abstract skinned button: a descendant picks a state bitmap and hands a copy
// of it to PaintStateBitmap, which composes it over InputBkgnd (32-bit bitmaps
// only), draws the caption with the descendant's painter and shows the result.
class LmCustomButton : public LmCustomControl {
public:
    explicit LmCustomButton(TComponent* owner);
    ~LmCustomButton() override;

    // The image index the last paint drew; -1 before the first.
    std::int32_t LastImageIndex() const { return FLastImageIndex; }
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

protected:
    std::int32_t FLastImageIndex = -1;

private:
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
    std::int32_t VisualState() const { return FVisualState; }

    bool CanAutoSize(int& newWidth, int& newHeight) override;
    void GetImageSize(int& width, int& height) override;
    TTextPainter* GetTextEffectPainter(std::int32_t imageIndex) override;
    virtual void UpdateVisualState();
    virtual void PaintVisualState();

protected:
    void Paint() override;
    void Click() override;

private:
    void FontChanged(TObject* sender);

    std::int32_t FModalResult = 0;
    std::unique_ptr<LmButtonAppearance> FAppearance;
    std::int32_t FVisualState = kRaised;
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
    std::int32_t VisualState() const { return FVisualState; }

    bool CanAutoSize(int& newWidth, int& newHeight) override;
    void GetImageSize(int& width, int& height) override;
    TTextPainter* GetTextEffectPainter(std::int32_t imageIndex) override;
    virtual bool GetChecked();
    virtual void SetChecked(bool value);
    virtual void UpdateVisualState();
    virtual void PaintVisualState();

protected:
    void Paint() override;
    void Click() override;
    void DblClick() override;
    void KeyPress(wchar_t& key) override;

private:
    void FontChanged(TObject* sender);
    void UncheckSiblings();

    std::unique_ptr<LmRadioButtonAppearance> FAppearance;
    std::int32_t FVisualState = kRaised;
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
    std::int32_t VisualState() const { return FVisualState; }

    bool CanAutoSize(int& newWidth, int& newHeight) override;
    void GetImageSize(int& width, int& height) override;
    TTextPainter* GetTextEffectPainter(std::int32_t imageIndex) override;
    virtual bool GetChecked();
    virtual void SetChecked(bool value);
    virtual void UpdateVisualState();
    virtual void PaintVisualState();

protected:
    void Paint() override;
    void Click() override;
    void KeyPress(wchar_t& key) override;

private:
    void FontChanged(TObject* sender);

    std::unique_ptr<LmCheckBoxAppearance> FAppearance;
    std::unique_ptr<LmCheckBoxOuterGlowTextEffect> FTextEffect;
    std::int32_t FVisualState = kRaised;
    TCheckBoxState FState = cbUnchecked;
    bool FAllowGrayed = false;
};

}  // namespace lm
