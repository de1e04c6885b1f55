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
#include "Graphics.h"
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

}  // namespace lm
