/*
 * Draws captions in styles, each a font, a glow painter with its settings and an offset, applied
 * together by the painter the style hands out. A button's set has one style per visual state, and
 * the radio button and check box effects keep one such set per check group. Raised and the
 * unchecked set exist from construction; the others are made on first request from those and are
 * independent afterwards. GetPainter goes from group to set to style, creating what is missing on
 * the way. Changes travel upwards through OnChange, each set passing its children's reports on
 * with itself as the sender.
 */
#include "LmTextEffect.h"

#include "bitmaptools.h"

namespace lm {

// ---- LmOuterGlowTextEffectPainter --------------------------------------------------

void LmOuterGlowTextEffectPainter::DrawText(TCanvas* canvas, const char* text, const TRect& rect, UINT format,
                                            bool viaBitmap) {
    // The glow painter draws with whatever font the canvas holds, so the style's font goes in
    // first; it is still there when the call returns. The style's offsets are applied by the
    // bitmap overloads, not by this one.
    canvas->Font()->Assign(FEffect->GetFont());
    FEffect->FGlowPainter->DrawText(canvas, text, rect, format, viaBitmap);
}

void LmOuterGlowTextEffectPainter::DrawText(TCanvas* canvas, const wchar_t* text, const TRect& rect, UINT format,
                                            bool viaBitmap) {
    canvas->Font()->Assign(FEffect->GetFont());
    FEffect->FGlowPainter->DrawText(canvas, text, rect, format, viaBitmap);
}

// Shared by the narrow and wide bitmap overloads, so that the offset is handled in one place for
// both.
template <typename Char>
void LmOuterGlowTextEffectPainter::DrawOnBitmap(TBitmap* bitmap, const Char* text, const TRect& rect, UINT format,
                                                bool viaBitmap) {
    const std::int32_t offsetX = FEffect->GetOffsetX();
    const std::int32_t offsetY = FEffect->GetOffsetY();
    // Without an offset nothing can leave rect by shifting, so the text goes straight onto the
    // bitmap and the cost of a copy is saved.
    if (offsetX == 0 && offsetY == 0) {
        bitmap->Canvas()->Font()->Assign(FEffect->GetFont());
        FEffect->FGlowPainter->DrawText(bitmap, text, rect, format, viaBitmap);
        return;
    }
    // Drawn shifted into a copy, of which only rect goes back: whatever the shift
    // moves outside rect is dropped.
    const TRect moved{rect.Left + offsetX, rect.Top + offsetY, rect.Right + offsetX, rect.Bottom + offsetY};
    TBitmap shifted;
    // The copy starts with the bitmap's own pixels, because the glow has to blend with the
    // background already there and the whole of rect is later written back.
    shifted.Assign(bitmap);
    // The font is set on the copy's canvas, since that is the one drawn on here; the caller's
    // canvas keeps its font on this path.
    shifted.Canvas()->Font()->Assign(FEffect->GetFont());
    FEffect->FGlowPainter->DrawText(&shifted, text, moved, format, viaBitmap);
    // With rect 10,5 to 60,25 and offsets of 2, the text is laid out in 12,7 to 62,27, but only
    // 10,5 to 60,25 returns, so the last two columns and rows of the moved box are lost.
    CopyBitmapToCanvas(bitmap->Canvas(), rect, &shifted, TPoint{rect.Left, rect.Top});
}

void LmOuterGlowTextEffectPainter::DrawText(TBitmap* bitmap, const char* text, const TRect& rect, UINT format,
                                            bool viaBitmap) {
    DrawOnBitmap(bitmap, text, rect, format, viaBitmap);
}

void LmOuterGlowTextEffectPainter::DrawText(TBitmap* bitmap, const wchar_t* text, const TRect& rect, UINT format,
                                            bool viaBitmap) {
    DrawOnBitmap(bitmap, text, rect, format, viaBitmap);
}

// Measures with the same font that DrawText will use, so a caller can place a caption by the
// result. The offsets are not added to rect.
void LmOuterGlowTextEffectPainter::CalcTextRect(TCanvas* canvas, const char* text, TRect& rect, UINT format) {
    canvas->Font()->Assign(FEffect->GetFont());
    FEffect->FGlowPainter->CalcTextRect(canvas, text, rect, format);
}

void LmOuterGlowTextEffectPainter::CalcTextRect(TCanvas* canvas, const wchar_t* text, TRect& rect, UINT format) {
    canvas->Font()->Assign(FEffect->GetFont());
    FEffect->FGlowPainter->CalcTextRect(canvas, text, rect, format);
}

// ---- LmTextRadiationEffect ---------------------------------------------------------

LmTextRadiationEffect::LmTextRadiationEffect(TNotifyEvent onChange)
    : OnChange(onChange),
      FFont(std::make_unique<TFont>()),
      FGlowPainter(CreateOuterGlowTextPainter()),
      FEffectPainter(std::make_unique<LmOuterGlowTextEffectPainter>(this)) {}

LmTextRadiationEffect::~LmTextRadiationEffect() = default;

// Compares before writing, so setting an equal value causes no report and no needless repaint. T
// is deduced from both arguments, so the field and the value must have exactly the same type.
template <typename T>
void LmTextRadiationEffect::Store(T& member, T value) {
    if (member == value) return;
    member = value;
    OnChange(this);
}

// The glow settings live in the glow painter itself, so a stored value is used by the next drawing
// without any further copying.
void LmTextRadiationEffect::SetOpacity(std::uint8_t value) { Store(FGlowPainter->Opacity, value); }
void LmTextRadiationEffect::SetRadius(std::uint32_t value) { Store(FGlowPainter->Radius, value); }
void LmTextRadiationEffect::SetSpread(std::uint8_t value) { Store(FGlowPainter->Spread, value); }
void LmTextRadiationEffect::SetColor(TColor value) { Store(FGlowPainter->Color, value); }
void LmTextRadiationEffect::SetRadiationX(std::int32_t value) { Store(FGlowPainter->Radiation.X, value); }
void LmTextRadiationEffect::SetRadiationY(std::int32_t value) { Store(FGlowPainter->Radiation.Y, value); }
void LmTextRadiationEffect::SetOffsetX(std::int32_t value) { Store(FOffsetX, value); }
void LmTextRadiationEffect::SetOffsetY(std::int32_t value) { Store(FOffsetY, value); }

// Handing the style its own font does nothing. Any other font is copied and reported, even when it
// is equal to the present one.
void LmTextRadiationEffect::SetFont(TFont* font) {
    if (font == FFont.get()) return;
    FFont->Assign(font);
    OnChange(this);
}

// Runs on the source and writes into dest. A dest of another kind goes to the base class, which in
// the VCL refuses the pair with a conversion error.
void LmTextRadiationEffect::AssignTo(TPersistent* dest) {
    auto* target = dynamic_cast<LmTextRadiationEffect*>(dest);
    if (!target) {
        TPersistent::AssignTo(dest);
        return;
    }
    // The fields are written directly rather than through the target's setters, which would report
    // after each changed value and let a handler see a half-copied style.
    TOuterGlowTextPainter& to = *target->FGlowPainter;
    to.Opacity = FGlowPainter->Opacity;
    to.Radius = FGlowPainter->Radius;
    to.Spread = FGlowPainter->Spread;
    to.Color = FGlowPainter->Color;
    target->FOffsetX = FOffsetX;
    target->FOffsetY = FOffsetY;
    to.Radiation = FGlowPainter->Radiation;
    target->FFont->Assign(FFont.get());
    // The single report comes last and names the target as sender; the source has not changed and
    // stays silent.
    target->OnChange(target);
}

// ---- LmTextMargins -----------------------------------------------------------------

void LmTextMargins::Write(std::int32_t& member, std::int32_t value) {
    // Unlike Store above, this does not compare first, so writing the same margin again is
    // reported too.
    member = value;
    OnChange(this);
}

void LmTextMargins::SetLeft(std::int32_t value) { Write(FLeft, value); }
void LmTextMargins::SetRight(std::int32_t value) { Write(FRight, value); }
void LmTextMargins::SetTop(std::int32_t value) { Write(FTop, value); }
void LmTextMargins::SetBottom(std::int32_t value) { Write(FBottom, value); }

void LmTextMargins::AssignTo(TPersistent* dest) {
    auto* target = dynamic_cast<LmTextMargins*>(dest);
    if (!target) {
        TPersistent::AssignTo(dest);
        return;
    }
    // Written past the setters so that four margins make one report instead of four.
    target->FLeft = FLeft;
    target->FRight = FRight;
    target->FTop = FTop;
    target->FBottom = FBottom;
    target->OnChange(target);
}

// ---- LmCtrlTextEffect --------------------------------------------------------------

void LmCtrlTextEffect::EffectChanged(TObject*) { OnChange(this); }

// ---- LmButtonOuterGlowTextEffect ---------------------------------------------------

namespace {
// How far a new Sunken style moves the caption right and down.
constexpr std::int32_t kSunkenTextShift = 2;
}  // namespace

// Only Raised is made here, because the other styles take their starting values from it; they stay
// null until requested.
LmButtonOuterGlowTextEffect::LmButtonOuterGlowTextEffect() : FRaised(NewStyle()) {}

LmButtonOuterGlowTextEffect::LmButtonOuterGlowTextEffect(TNotifyEvent onChange)
    : LmCtrlTextEffect(onChange), FRaised(NewStyle()) {}

LmButtonOuterGlowTextEffect::~LmButtonOuterGlowTextEffect() = default;

std::unique_ptr<LmTextRadiationEffect> LmButtonOuterGlowTextEffect::NewStyle() {
    return std::make_unique<LmTextRadiationEffect>(ChildChangeEvent());
}

// The new style is in place before it is filled, so that a change handler that
// asks for it finds it instead of making another.
LmTextRadiationEffect* LmButtonOuterGlowTextEffect::CopyOfRaised(std::unique_ptr<LmTextRadiationEffect>& member) {
    // The copy is taken once. A later change to Raised does not reach a style that already exists,
    // so Raised should be configured before the others are first requested.
    if (!member) {
        member = NewStyle();
        // Assign ends in the new style's OnChange, so even a getter can send a change report the
        // first time it is called.
        member->Assign(FRaised.get());
    }
    return member.get();
}

void LmButtonOuterGlowTextEffect::SetRaised(LmTextRadiationEffect* effect) {
    if (effect != FRaised.get()) FRaised->Assign(effect);
}

// Takes only the font from Raised, not its glow settings or offsets, unlike the styles made by
// CopyOfRaised. The style is stored before its setters run, since their reports may lead back
// here.
LmTextRadiationEffect* LmButtonOuterGlowTextEffect::GetSunken() {
    if (!FSunken) {
        FSunken = NewStyle();
        FSunken->SetFont(FRaised->GetFont());
        FSunken->SetOffsetX(kSunkenTextShift);
        FSunken->SetOffsetY(kSunkenTextShift);
    }
    return FSunken.get();
}

void LmButtonOuterGlowTextEffect::SetSunken(LmTextRadiationEffect* effect) {
    // The comparison skips assigning a style to itself. It also makes null a no-op while the style
    // has not been created, as both sides are then null.
    if (effect != FSunken.get()) GetSunken()->Assign(effect);
}

LmTextRadiationEffect* LmButtonOuterGlowTextEffect::GetHovered() { return CopyOfRaised(FHovered); }

void LmButtonOuterGlowTextEffect::SetHovered(LmTextRadiationEffect* effect) {
    if (effect != FHovered.get()) GetHovered()->Assign(effect);
}

LmTextRadiationEffect* LmButtonOuterGlowTextEffect::GetDisabled() {
    // The gray is applied only at creation; without the test, every request would overwrite a
    // colour chosen later.
    if (!FDisabled) CopyOfRaised(FDisabled)->GetFont()->SetColor(clGrayText);
    return FDisabled.get();
}

void LmButtonOuterGlowTextEffect::SetDisabled(LmTextRadiationEffect* effect) {
    if (effect != FDisabled.get()) GetDisabled()->Assign(effect);
}

LmTextRadiationEffect* LmButtonOuterGlowTextEffect::GetFocused() { return CopyOfRaised(FFocused); }

void LmButtonOuterGlowTextEffect::SetFocused(LmTextRadiationEffect* effect) {
    if (effect != FFocused.get()) GetFocused()->Assign(effect);
}

LmTextRadiationEffect* LmButtonOuterGlowTextEffect::GetActive() { return CopyOfRaised(FActive); }

void LmButtonOuterGlowTextEffect::SetActive(LmTextRadiationEffect* effect) {
    if (effect != FActive.get()) GetActive()->Assign(effect);
}

// The group is ignored, as a push button has one set. A state outside the named ones falls back to
// Raised, and the first request for a state creates its style.
TTextPainter* LmButtonOuterGlowTextEffect::GetPainter(std::int32_t, std::int32_t state) {
    switch (state) {
    case kSunken: return GetSunken()->GetPainter();
    case kHovered: return GetHovered()->GetPainter();
    case kDisabled: return GetDisabled()->GetPainter();
    case kFocused: return GetFocused()->GetPainter();
    case kActive: return GetActive()->GetPainter();
    default: return FRaised->GetPainter();
    }
}

// Going through the getters creates any style missing on either side, so afterwards source and
// target both hold all six. Each style is copied and reported separately, so one assignment sends
// several reports.
void LmButtonOuterGlowTextEffect::AssignTo(TPersistent* dest) {
    auto* target = dynamic_cast<LmButtonOuterGlowTextEffect*>(dest);
    if (!target) {
        TPersistent::AssignTo(dest);
        return;
    }
    target->FRaised->Assign(FRaised.get());
    target->GetSunken()->Assign(GetSunken());
    target->GetHovered()->Assign(GetHovered());
    target->GetDisabled()->Assign(GetDisabled());
    target->GetFocused()->Assign(GetFocused());
    target->GetActive()->Assign(GetActive());
}

// ---- LmRadioButtonOuterGlowTextEffect ----------------------------------------------

LmRadioButtonOuterGlowTextEffect::LmRadioButtonOuterGlowTextEffect()
    : FUnchecked(std::make_unique<LmButtonOuterGlowTextEffect>(ChildChangeEvent())) {}

LmRadioButtonOuterGlowTextEffect::~LmRadioButtonOuterGlowTextEffect() = default;

void LmRadioButtonOuterGlowTextEffect::SetUnchecked(LmButtonOuterGlowTextEffect* effect) {
    if (effect != FUnchecked.get()) FUnchecked->Assign(effect);
}

// Filling the new set asks the unchecked one for all six styles, which creates those it lacked.
// From then on the two sets change independently.
LmButtonOuterGlowTextEffect* LmRadioButtonOuterGlowTextEffect::GetChecked() {
    if (!FChecked) {
        FChecked = std::make_unique<LmButtonOuterGlowTextEffect>(ChildChangeEvent());
        FChecked->Assign(FUnchecked.get());
    }
    return FChecked.get();
}

void LmRadioButtonOuterGlowTextEffect::SetChecked(LmButtonOuterGlowTextEffect* effect) {
    if (effect != FChecked.get()) GetChecked()->Assign(effect);
}

TTextPainter* LmRadioButtonOuterGlowTextEffect::GetPainter(std::int32_t group, std::int32_t state) {
    // Anything but kCheckedGroup uses the unchecked set, so the checked one is not built until it
    // is drawn or requested.
    LmButtonOuterGlowTextEffect* set = group == kCheckedGroup ? GetChecked() : FUnchecked.get();
    return set->GetPainter(group, state);
}

void LmRadioButtonOuterGlowTextEffect::AssignTo(TPersistent* dest) {
    auto* target = dynamic_cast<LmRadioButtonOuterGlowTextEffect*>(dest);
    if (!target) {
        TPersistent::AssignTo(dest);
        return;
    }
    target->FUnchecked->Assign(FUnchecked.get());
    // A source that never had a checked set gets one here, copied from its unchecked set, so the
    // target receives what the source would have drawn.
    target->GetChecked()->Assign(GetChecked());
}

// ---- LmCheckBoxOuterGlowTextEffect -------------------------------------------------

LmCheckBoxOuterGlowTextEffect::LmCheckBoxOuterGlowTextEffect()
    : FUnchecked(std::make_unique<LmButtonOuterGlowTextEffect>(ChildChangeEvent())) {}

LmCheckBoxOuterGlowTextEffect::~LmCheckBoxOuterGlowTextEffect() = default;

void LmCheckBoxOuterGlowTextEffect::SetUnchecked(LmButtonOuterGlowTextEffect* effect) {
    if (effect != FUnchecked.get()) FUnchecked->Assign(effect);
}

LmButtonOuterGlowTextEffect* LmCheckBoxOuterGlowTextEffect::GetChecked() {
    if (!FChecked) {
        FChecked = std::make_unique<LmButtonOuterGlowTextEffect>(ChildChangeEvent());
        FChecked->Assign(FUnchecked.get());
    }
    return FChecked.get();
}

void LmCheckBoxOuterGlowTextEffect::SetChecked(LmButtonOuterGlowTextEffect* effect) {
    if (effect != FChecked.get()) GetChecked()->Assign(effect);
}

// The whole unchecked set is copied first, so the gray below reaches only the Raised font; the
// other five styles already exist by then and keep the colours of their unchecked counterparts.
LmButtonOuterGlowTextEffect* LmCheckBoxOuterGlowTextEffect::GetGrayed() {
    if (!FGrayed) {
        FGrayed = std::make_unique<LmButtonOuterGlowTextEffect>(ChildChangeEvent());
        FGrayed->Assign(FUnchecked.get());
        FGrayed->GetRaised()->GetFont()->SetColor(clGray);
    }
    return FGrayed.get();
}

void LmCheckBoxOuterGlowTextEffect::SetGrayed(LmButtonOuterGlowTextEffect* effect) {
    if (effect != FGrayed.get()) GetGrayed()->Assign(effect);
}

TTextPainter* LmCheckBoxOuterGlowTextEffect::GetPainter(std::int32_t group, std::int32_t state) {
    // Unchecked is the fallback for any other group. Only the set asked for is created, so a box
    // that is never grayed need not build the gray one for painting.
    LmButtonOuterGlowTextEffect* set = FUnchecked.get();
    if (group == kCheckedGroup) set = GetChecked();
    if (group == kGrayedGroup) set = GetGrayed();
    return set->GetPainter(group, state);
}

// As with the radio button's effect, both sides end up with every set built, here three each.
void LmCheckBoxOuterGlowTextEffect::AssignTo(TPersistent* dest) {
    auto* target = dynamic_cast<LmCheckBoxOuterGlowTextEffect*>(dest);
    if (!target) {
        TPersistent::AssignTo(dest);
        return;
    }
    target->FUnchecked->Assign(FUnchecked.get());
    target->GetChecked()->Assign(GetChecked());
    target->GetGrayed()->Assign(GetGrayed());
}

}  // namespace lm
