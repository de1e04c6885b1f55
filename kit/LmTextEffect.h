#pragma once
// The glow text styles of the skinned buttons: one style (a radiation effect
// with the painter that draws in it), the caption margins, and the control text
// effects that hold a style per visual state and check group.
#include <cstdint>
#include <memory>

#include "Classes.h"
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

}  // namespace lm
