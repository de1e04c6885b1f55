#include "LmButton.h"

#include "Forms.h"
#include "bitmaptools.h"

namespace lm {

// ---- LmOuterGlowTextEffectPainter --------------------------------------------------

void LmOuterGlowTextEffectPainter::DrawText(TCanvas* canvas, const char* text, const TRect& rect, UINT format,
                                            bool viaBitmap) {
    canvas->Font()->Assign(FEffect->GetFont());
    FEffect->FGlowPainter->DrawText(canvas, text, rect, format, viaBitmap);
}

void LmOuterGlowTextEffectPainter::DrawText(TCanvas* canvas, const wchar_t* text, const TRect& rect, UINT format,
                                            bool viaBitmap) {
    canvas->Font()->Assign(FEffect->GetFont());
    FEffect->FGlowPainter->DrawText(canvas, text, rect, format, viaBitmap);
}

template <typename Char>
void LmOuterGlowTextEffectPainter::DrawOnBitmap(TBitmap* bitmap, const Char* text, const TRect& rect, UINT format,
                                                bool viaBitmap) {
    const std::int32_t offsetX = FEffect->GetOffsetX();
    const std::int32_t offsetY = FEffect->GetOffsetY();
    if (offsetX == 0 && offsetY == 0) {
        bitmap->Canvas()->Font()->Assign(FEffect->GetFont());
        FEffect->FGlowPainter->DrawText(bitmap, text, rect, format, viaBitmap);
        return;
    }
    // Drawn shifted into a copy, of which only rect goes back: whatever the shift
    // moves outside rect is dropped.
    const TRect moved{rect.Left + offsetX, rect.Top + offsetY, rect.Right + offsetX, rect.Bottom + offsetY};
    TBitmap shifted;
    shifted.Assign(bitmap);
    shifted.Canvas()->Font()->Assign(FEffect->GetFont());
    FEffect->FGlowPainter->DrawText(&shifted, text, moved, format, viaBitmap);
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

template <typename T>
void LmTextRadiationEffect::Store(T& member, T value) {
    if (member == value) return;
    member = value;
    OnChange(this);
}

void LmTextRadiationEffect::SetOpacity(std::uint8_t value) { Store(FGlowPainter->Opacity, value); }
void LmTextRadiationEffect::SetRadius(std::uint32_t value) { Store(FGlowPainter->Radius, value); }
void LmTextRadiationEffect::SetSpread(std::uint8_t value) { Store(FGlowPainter->Spread, value); }
void LmTextRadiationEffect::SetColor(TColor value) { Store(FGlowPainter->Color, value); }
void LmTextRadiationEffect::SetRadiationX(std::int32_t value) { Store(FGlowPainter->Radiation.X, value); }
void LmTextRadiationEffect::SetRadiationY(std::int32_t value) { Store(FGlowPainter->Radiation.Y, value); }
void LmTextRadiationEffect::SetOffsetX(std::int32_t value) { Store(FOffsetX, value); }
void LmTextRadiationEffect::SetOffsetY(std::int32_t value) { Store(FOffsetY, value); }

void LmTextRadiationEffect::SetFont(TFont* font) {
    if (font == FFont.get()) return;
    FFont->Assign(font);
    OnChange(this);
}

void LmTextRadiationEffect::AssignTo(TPersistent* dest) {
    auto* target = dynamic_cast<LmTextRadiationEffect*>(dest);
    if (!target) {
        TPersistent::AssignTo(dest);
        return;
    }
    TOuterGlowTextPainter& to = *target->FGlowPainter;
    to.Opacity = FGlowPainter->Opacity;
    to.Radius = FGlowPainter->Radius;
    to.Spread = FGlowPainter->Spread;
    to.Color = FGlowPainter->Color;
    target->FOffsetX = FOffsetX;
    target->FOffsetY = FOffsetY;
    to.Radiation = FGlowPainter->Radiation;
    target->FFont->Assign(FFont.get());
    target->OnChange(target);
}

// ---- LmTextMargins -----------------------------------------------------------------

void LmTextMargins::Write(std::int32_t& member, std::int32_t value) {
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
    target->FLeft = FLeft;
    target->FRight = FRight;
    target->FTop = FTop;
    target->FBottom = FBottom;
    target->OnChange(target);
}

// ---- LmCtrlTextEffect --------------------------------------------------------------

void LmCtrlTextEffect::EffectChanged(TObject*) { OnChange(this); }

// ---- LmButtonOuterGlowTextEffect ---------------------------------------------------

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
    if (!member) {
        member = NewStyle();
        member->Assign(FRaised.get());
    }
    return member.get();
}

void LmButtonOuterGlowTextEffect::SetRaised(LmTextRadiationEffect* effect) {
    if (effect != FRaised.get()) FRaised->Assign(effect);
}

LmTextRadiationEffect* LmButtonOuterGlowTextEffect::GetSunken() {
    if (!FSunken) {
        FSunken = NewStyle();
        FSunken->SetFont(FRaised->GetFont());
        FSunken->SetOffsetX(2);
        FSunken->SetOffsetY(2);
    }
    return FSunken.get();
}

void LmButtonOuterGlowTextEffect::SetSunken(LmTextRadiationEffect* effect) {
    if (effect != FSunken.get()) GetSunken()->Assign(effect);
}

LmTextRadiationEffect* LmButtonOuterGlowTextEffect::GetHovered() { return CopyOfRaised(FHovered); }

void LmButtonOuterGlowTextEffect::SetHovered(LmTextRadiationEffect* effect) {
    if (effect != FHovered.get()) GetHovered()->Assign(effect);
}

LmTextRadiationEffect* LmButtonOuterGlowTextEffect::GetDisabled() {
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

TTextPainter* LmButtonOuterGlowTextEffect::GetPainter(std::int32_t, std::int32_t state) {
    switch (state) {
    case 1: return GetSunken()->GetPainter();
    case 2: return GetHovered()->GetPainter();
    case 3: return GetDisabled()->GetPainter();
    case 4: return GetFocused()->GetPainter();
    case 5: return GetActive()->GetPainter();
    default: return FRaised->GetPainter();
    }
}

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
    LmButtonOuterGlowTextEffect* set = group == 1 ? GetChecked() : FUnchecked.get();
    return set->GetPainter(group, state);
}

void LmRadioButtonOuterGlowTextEffect::AssignTo(TPersistent* dest) {
    auto* target = dynamic_cast<LmRadioButtonOuterGlowTextEffect*>(dest);
    if (!target) {
        TPersistent::AssignTo(dest);
        return;
    }
    target->FUnchecked->Assign(FUnchecked.get());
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
    LmButtonOuterGlowTextEffect* set = group == 1 ? GetChecked() : group == 2 ? GetGrayed() : FUnchecked.get();
    return set->GetPainter(group, state);
}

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

// ---- LmButtonAppearance ------------------------------------------------------------

LmButtonAppearance::LmButtonAppearance(TAppearanceChangeEvent onChange) : OnChange(onChange) {
    for (std::unique_ptr<TBitmap>& bitmap : FBitmaps) {
        bitmap = std::make_unique<TBitmap>();
        bitmap->OnChange = TNotifyEvent(this, &LmButtonAppearance::BitmapChanged);
    }
}

LmButtonAppearance::~LmButtonAppearance() = default;

void LmButtonAppearance::SetBitmap(std::int32_t index, TBitmap* bitmap) {
    FBitmaps.at(std::size_t(index))->Assign(bitmap);
    OnChange(this, index);
}

void LmButtonAppearance::BitmapChanged(TObject* sender) {
    for (std::int32_t i = 0; i < kStateCount; ++i)
        if (FBitmaps[std::size_t(i)].get() == sender) OnChange(this, i);
}

TBitmap* LmButtonAppearance::GetBitmap(std::int32_t group, std::int32_t state, std::int32_t& index) {
    if (std::uint32_t(state) >= std::uint32_t(kStateCount)) state = 0;
    TBitmap* bitmap = FBitmaps[std::size_t(state)].get();
    if (!IsBitmapEmpty(bitmap) || state == 0) {
        index = state;
        return bitmap;
    }
    const std::int32_t fallback = state == 2 || state == 3 ? 0 : 2;
    return GetBitmap(group, fallback, index);
}

void LmButtonAppearance::AssignTo(TPersistent* dest) {
    auto* target = dynamic_cast<LmButtonAppearance*>(dest);
    if (!target) {
        TPersistent::AssignTo(dest);
        return;
    }
    for (std::size_t i = 0; i < FBitmaps.size(); ++i) target->FBitmaps[i]->Assign(FBitmaps[i].get());
}

// ---- LmRadioButtonAppearance -------------------------------------------------------

LmRadioButtonAppearance::LmRadioButtonAppearance(TAppearanceChangeEvent onChange) : OnChange(onChange) {
    const TAppearanceChangeEvent changed(this, &LmRadioButtonAppearance::AppearanceChanged);
    FUnchecked = std::make_unique<LmButtonAppearance>(changed);
    FChecked = std::make_unique<LmButtonAppearance>(changed);
}

LmRadioButtonAppearance::~LmRadioButtonAppearance() = default;

void LmRadioButtonAppearance::AppearanceChanged(TObject* sender, std::int32_t index) {
    if (sender == FChecked.get()) index += 6;
    OnChange(this, index);
}

namespace {

// Shared by the radio button and check box appearances: group 1 from the
// checked set unless its bitmap is empty, otherwise from the unchecked set.
TBitmap* CheckedOrUnchecked(LmButtonAppearance* checked, LmButtonAppearance* unchecked, std::int32_t group,
                                   std::int32_t state, std::int32_t& index) {
    index = state;
    if (group == 1) {
        TBitmap* bitmap = checked->GetBitmap(group, state, index);
        if (!IsBitmapEmpty(bitmap)) {
            index += 6;
            return bitmap;
        }
    }
    return unchecked->GetBitmap(group, state, index);
}

}  // namespace

TBitmap* LmRadioButtonAppearance::GetBitmap(std::int32_t group, std::int32_t state, std::int32_t& index) {
    return CheckedOrUnchecked(FChecked.get(), FUnchecked.get(), group, state, index);
}

void LmRadioButtonAppearance::AssignTo(TPersistent* dest) {
    auto* target = dynamic_cast<LmRadioButtonAppearance*>(dest);
    if (!target) {
        TPersistent::AssignTo(dest);
        return;
    }
    target->FUnchecked->Assign(FUnchecked.get());
    target->FChecked->Assign(FChecked.get());
}

// ---- LmCheckBoxAppearance ----------------------------------------------------------

LmCheckBoxAppearance::LmCheckBoxAppearance(TAppearanceChangeEvent onChange) : OnChange(onChange) {
    const TAppearanceChangeEvent changed(this, &LmCheckBoxAppearance::AppearanceChanged);
    FUnchecked = std::make_unique<LmButtonAppearance>(changed);
    FChecked = std::make_unique<LmButtonAppearance>(changed);
    FGray = std::make_unique<LmButtonAppearance>(changed);
}

LmCheckBoxAppearance::~LmCheckBoxAppearance() = default;

void LmCheckBoxAppearance::AppearanceChanged(TObject* sender, std::int32_t index) {
    if (sender == FChecked.get()) index += 6;
    if (sender == FGray.get()) index += 12;
    OnChange(this, index);
}

// Group 2 (grayed) is served like group 0: the Gray set is never drawn.
TBitmap* LmCheckBoxAppearance::GetBitmap(std::int32_t group, std::int32_t state, std::int32_t& index) {
    return CheckedOrUnchecked(FChecked.get(), FUnchecked.get(), group, state, index);
}

void LmCheckBoxAppearance::AssignTo(TPersistent* dest) {
    auto* target = dynamic_cast<LmCheckBoxAppearance*>(dest);
    if (!target) {
        TPersistent::AssignTo(dest);
        return;
    }
    target->FUnchecked->Assign(FUnchecked.get());
    target->FChecked->Assign(FChecked.get());
    target->FGray->Assign(FGray.get());
}

// ---- Custom control ----------------------------------------------------------------

LmCustomControl::LmCustomControl(TComponent* owner) : TCustomControl(owner) { SetParentFont(false); }

LmCustomControl::~LmCustomControl() = default;

bool LmCustomControl::IsPointInside(int x, int y) { return x >= 0 && x < Width() && y >= 0 && y < Height(); }

void LmCustomControl::StartMouseTracking() {
    if (!HandleAllocated()) return;
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = FRepeated ? (TME_HOVER | TME_LEAVE) : TME_LEAVE;
    track.hwndTrack = Handle();
    track.dwHoverTime = HOVER_DEFAULT;
    TrackMouseEvent(&track);
}

void LmCustomControl::PaintAtOnce() {
    if (!HandleAllocated()) return;   // nothing is shown yet; the first paint will choose the look
    auto* canvas = dynamic_cast<TControlCanvas*>(Canvas());
    try {
        Paint();
    } catch (...) {
        if (canvas) canvas->FreeHandle();
        throw;
    }
    if (canvas) canvas->FreeHandle();   // the window's DC is not kept between paints
}

void LmCustomControl::MouseMove(TShiftState shift, int x, int y) {
    const bool inside = IsPointInside(x, y);
    if (inside && !FMouseInside) {
        StartMouseTracking();
        FMouseInside = true;
        PaintAtOnce();
        OnMouseEnter(this);
    } else if (!inside && FMouseInside) {
        FMouseInside = false;
        PaintAtOnce();
    }
    TCustomControl::MouseMove(shift, x, y);
}

void LmCustomControl::WMMouseLeave(TMessage&) {
    FMouseInside = false;
    PaintAtOnce();
    OnMouseLeave(this);
}

void LmCustomControl::WMMouseHover(TMessage& message) {
    const auto keys = static_cast<std::uint32_t>(message.WParam);
    TShiftState shift = ShiftStateFromMouseKeys(keys, false);   // Alt is never part of a repeat
    const TPoint at = HoverPoint(static_cast<std::uintptr_t>(message.LParam));
    if (const std::optional<TMouseButton> button = HoverButton(keys)) MouseDown(*button, shift, at.X, at.Y);
    StartMouseTracking();   // each hover notification ends the tracking
}

void LmCustomControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && !FMousePressed) {
        FMousePressed = true;
        PaintAtOnce();
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void LmCustomControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && FMousePressed) {
        FMousePressed = false;
        PaintAtOnce();
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

namespace {
bool IsPressKey(WORD key) { return key == VK_SPACE || key == VK_RETURN; }
}  // namespace

void LmCustomControl::KeyDown(WORD& key, TShiftState shift) {
    if (IsPressKey(key) && !FKeyPressed) {
        FKeyPressed = true;
        PaintAtOnce();
    }
    TCustomControl::KeyDown(key, shift);
}

void LmCustomControl::KeyUp(WORD& key, TShiftState shift) {
    if (IsPressKey(key) && FKeyPressed) {
        FKeyPressed = false;
        PaintAtOnce();
    }
    TCustomControl::KeyUp(key, shift);
}

void LmCustomControl::DoEnter() {
    PaintAtOnce();
    TCustomControl::DoEnter();
}

void LmCustomControl::DoExit() {
    PaintAtOnce();
    TCustomControl::DoExit();
}

void LmCustomControl::SetEnabled(bool value) {
    TCustomControl::SetEnabled(value);
    Invalidate();
}

void LmCustomControl::WndProc(TMessage& message) {
    switch (message.Msg) {
    case WM_ERASEBKGND:
        message.Result = 1;
        return;
    case WM_CAPTURECHANGED:
        FMousePressed = false;
        Invalidate();
        break;
    default: break;
    }
    TCustomControl::WndProc(message);
}

void LmCustomControl::Dispatch(TMessage& message) {
    static const TMessageMapEntry<LmCustomControl> kMap[] = {
        {WM_MOUSEHOVER, &LmCustomControl::WMMouseHover},
        {WM_MOUSELEAVE, &LmCustomControl::WMMouseLeave},
    };
    if (!DispatchMessageMap(this, kMap, message)) TCustomControl::Dispatch(message);
}

// ---- Custom button -----------------------------------------------------------------

LmCustomButton::LmCustomButton(TComponent* owner)
    : LmCustomControl(owner), FTextMargins(std::make_unique<LmTextMargins>()) {
    TControlStyle style = ControlStyle();
    style.insert(csOpaque);
    SetControlStyle(style);
    SetAutoSize(true);
}

LmCustomButton::~LmCustomButton() = default;

void LmCustomButton::SetInputBkgnd(TBitmap* bitmap) {
    if (bitmap == FInputBkgnd) return;
    FInputBkgnd = bitmap;
    Repaint();
}

void LmCustomButton::SetWordWrap(bool value) {
    if (value == FWordWrap) return;
    FWordWrap = value;
    Invalidate();
}

void LmCustomButton::SetAlignment(TAlignment value) {
    if (value == FAlignment) return;
    FAlignment = value;
    Invalidate();
}

void LmCustomButton::SetLayout(TTextLayout value) {
    if (value == FLayout) return;
    FLayout = value;
    Invalidate();
}

TRect LmCustomButton::GetTextRect() {
    TRect rect = ClientRect();
    rect.Left += FTextMargins->GetLeft();
    rect.Top += FTextMargins->GetTop();
    rect.Right -= FTextMargins->GetRight();
    rect.Bottom -= FTextMargins->GetBottom();
    return rect;
}

std::uint32_t LmCustomButton::GetTextFormat() const { return CaptionTextFormat(FAlignment, FLayout, FWordWrap); }

void LmCustomButton::DrawCaption(TBitmap* bitmap, std::int32_t imageIndex) {
    TRect rect = GetTextRect();
    const auto format = static_cast<UINT>(GetTextFormat());
    TFont* font = bitmap->Canvas()->Font();
    font->Assign(Font());
    if (!Enabled()) font->SetColor(clGrayText);
    TTextPainter* painter = GetTextEffectPainter(imageIndex);
    if (!painter) return;
    const UnicodeString& caption = Caption();
    if (FWordWrap && FLayout != tlTop) {
        TRect calc = rect;
        painter->CalcTextRect(bitmap->Canvas(), caption.c_str(), calc, format);
        rect.Top += WrappedCaptionShift(FLayout, rect.Height(), calc.Height());
    }
    painter->DrawText(bitmap, caption.c_str(), rect, format, false);
}

void LmCustomButton::PaintStateBitmap(TBitmap* bitmap, std::int32_t imageIndex) {
    if (bitmap->PixelFormat() == pf32bit && FInputBkgnd) {
        TBitmap work;
        work.SetPixelFormat(pf24bit);
        work.SetSize(Width(), Height());
        CopyBitmapToCanvas(work.Canvas(), TRect{0, 0, bitmap->Width(), bitmap->Height()}, FInputBkgnd,
                           TPoint{Left(), Top()});
        AlphaBlendBitmap(&work, bitmap, 255);
        bitmap->Assign(&work);
    }
    if (!Caption().empty()) DrawCaption(bitmap, imageIndex);
    Canvas()->Draw(0, 0, bitmap);
}

void LmCustomButton::AppearanceChanged(TObject*, std::int32_t index) {
    if (index == 0) {
        int width = 0, height = 0;
        GetImageSize(width, height);
        SetBounds(Left(), Top(), width, height);
    }
    if (!ComponentState().count(csLoading) && index == FLastImageIndex) Invalidate();
}

// ---- Button, radio button and check box --------------------------------------------

namespace {

// The auto-size question of the three buttons: the Raised bitmap's size, no
// opinion when the control has it already.
bool ProposeImageSize(LmCustomButton* control, int& newWidth, int& newHeight) {
    int width = 0, height = 0;
    control->GetImageSize(width, height);
    if (control->Width() == width && control->Height() == height) return false;
    newWidth = width;
    newHeight = height;
    return true;
}

// Draws a copy of the chosen state bitmap with the index of its place in its set.
void PaintCopyOf(LmCustomButton* control, TBitmap* bitmap, std::int32_t placeInSet) {
    TBitmap copy;
    copy.Assign(bitmap);
    control->PaintStateBitmap(&copy, placeInSet);
}

}  // namespace

LmButton::LmButton(TComponent* owner)
    : LmCustomButton(owner),
      FAppearance(std::make_unique<LmButtonAppearance>(TAppearanceChangeEvent(this, &LmButton::AppearanceChanged))),
      FTextEffect(std::make_unique<LmButtonOuterGlowTextEffect>()) {
    Font()->OnChange = TNotifyEvent(this, &LmButton::FontChanged);
}

LmButton::~LmButton() = default;

void LmButton::FontChanged(TObject*) { FTextEffect->GetRaised()->SetFont(Font()); }

void LmButton::GetImageSize(int& width, int& height) {
    width = FAppearance->GetRaised()->Width();
    height = FAppearance->GetRaised()->Height();
}

bool LmButton::CanAutoSize(int& newWidth, int& newHeight) { return ProposeImageSize(this, newWidth, newHeight); }

TTextPainter* LmButton::GetTextEffectPainter(std::int32_t imageIndex) { return FTextEffect->GetPainter(0, imageIndex); }

void LmButton::UpdateVisualState() {
    FVisualState = ChooseVisualState(Enabled(), Focused(), MouseInside(), KeyPressed(), MousePressed());
}

void LmButton::PaintVisualState() {
    UpdateVisualState();
    std::int32_t index = 0;
    TBitmap* bitmap = FAppearance->GetBitmap(0, FVisualState, index);
    PaintCopyOf(this, bitmap, index);
    FLastImageIndex = index;
}

void LmButton::Paint() { PaintVisualState(); }

void LmButton::Click() {
    if (TForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
    LmCustomButton::Click();
}

LmRadioButton::LmRadioButton(TComponent* owner)
    : LmCustomButton(owner),
      FAppearance(
          std::make_unique<LmRadioButtonAppearance>(TAppearanceChangeEvent(this, &LmRadioButton::AppearanceChanged))),
      FTextEffect(std::make_unique<LmRadioButtonOuterGlowTextEffect>()) {
    Font()->OnChange = TNotifyEvent(this, &LmRadioButton::FontChanged);
}

LmRadioButton::~LmRadioButton() = default;

void LmRadioButton::FontChanged(TObject*) { FTextEffect->GetUnchecked()->GetRaised()->SetFont(Font()); }

void LmRadioButton::GetImageSize(int& width, int& height) {
    width = FAppearance->GetUnchecked()->GetRaised()->Width();
    height = FAppearance->GetUnchecked()->GetRaised()->Height();
}

bool LmRadioButton::CanAutoSize(int& newWidth, int& newHeight) { return ProposeImageSize(this, newWidth, newHeight); }

TTextPainter* LmRadioButton::GetTextEffectPainter(std::int32_t imageIndex) {
    return FTextEffect->GetPainter(FChecked, imageIndex);
}

bool LmRadioButton::GetChecked() { return FChecked == 1; }

void LmRadioButton::SetChecked(bool value) {
    if (value == GetChecked()) return;
    FChecked = value ? 1 : 0;
    if (value) UncheckSiblings();
    Invalidate();
}

void LmRadioButton::UncheckSiblings() {
    TWinControl* parent = Parent();
    if (!parent) return;
    auto sibling = [parent](int i) { return dynamic_cast<LmRadioButton*>(parent->Controls(i)); };
    WalkRadioSiblings([parent] { return parent->ControlCount(); },
                      [&](int i) {
                          LmRadioButton* radio = sibling(i);
                          return radio && radio != this && radio->FGroupIndex == FGroupIndex;
                      },
                      [&](int i) { sibling(i)->SetChecked(false); });
}

void LmRadioButton::UpdateVisualState() {
    FVisualState = ChooseVisualState(Enabled(), Focused(), MouseInside(), KeyPressed(), MousePressed());
}

// The index kept for the next appearance change is the one with its set's
// offset (6 to 11 for the checked set), as the appearance reports a change:
// a new bitmap for the set on show repaints the control.
void LmRadioButton::PaintVisualState() {
    UpdateVisualState();
    std::int32_t index = 0;
    TBitmap* bitmap = FAppearance->GetBitmap(FChecked, FVisualState, index);
    PaintCopyOf(this, bitmap, IndexWithinSet(index));
    FLastImageIndex = index;
}

void LmRadioButton::Paint() { PaintVisualState(); }

void LmRadioButton::Click() {
    SetChecked(true);
    LmCustomButton::Click();
}

void LmRadioButton::DblClick() {
    SetChecked(true);
    LmCustomButton::DblClick();
}

void LmRadioButton::KeyPress(wchar_t& key) {
    LmCustomButton::KeyPress(key);
    if (key == L' ') Click();
}

LmCheckBox::LmCheckBox(TComponent* owner)
    : LmCustomButton(owner),
      FAppearance(
          std::make_unique<LmCheckBoxAppearance>(TAppearanceChangeEvent(this, &LmCheckBox::AppearanceChanged))),
      FTextEffect(std::make_unique<LmCheckBoxOuterGlowTextEffect>()) {
    Font()->OnChange = TNotifyEvent(this, &LmCheckBox::FontChanged);
}

LmCheckBox::~LmCheckBox() = default;

void LmCheckBox::FontChanged(TObject*) { FTextEffect->GetUnchecked()->GetRaised()->SetFont(Font()); }

void LmCheckBox::SetTextEffect(LmCheckBoxOuterGlowTextEffect* effect) {
    FTextEffect->Assign(effect);
    Invalidate();
}

void LmCheckBox::GetImageSize(int& width, int& height) {
    width = FAppearance->GetUnchecked()->GetRaised()->Width();
    height = FAppearance->GetUnchecked()->GetRaised()->Height();
}

bool LmCheckBox::CanAutoSize(int& newWidth, int& newHeight) { return ProposeImageSize(this, newWidth, newHeight); }

TTextPainter* LmCheckBox::GetTextEffectPainter(std::int32_t imageIndex) {
    return FTextEffect->GetPainter(FState, imageIndex);
}

void LmCheckBox::SetState(TCheckBoxState value) {
    if (value == FState) return;
    FState = value;
    Invalidate();
}

bool LmCheckBox::GetChecked() { return FState == cbChecked; }

void LmCheckBox::SetChecked(bool value) {
    if (value == GetChecked()) return;
    FState = value ? cbChecked : cbUnchecked;
    Invalidate();
}

void LmCheckBox::UpdateVisualState() {
    FVisualState = ChooseVisualState(Enabled(), Focused(), MouseInside(), KeyPressed(), MousePressed());
}

// As the radio button's: the kept index carries the set's offset.
void LmCheckBox::PaintVisualState() {
    UpdateVisualState();
    std::int32_t index = 0;
    TBitmap* bitmap = FAppearance->GetBitmap(FState, FVisualState, index);
    PaintCopyOf(this, bitmap, IndexWithinSet(index));
    FLastImageIndex = index;
}

void LmCheckBox::Paint() { PaintVisualState(); }

void LmCheckBox::Click() {
    SetState(NextCheckBoxState(FState, FAllowGrayed));
    LmCustomButton::Click();
}

void LmCheckBox::KeyPress(wchar_t& key) {
    LmCustomButton::KeyPress(key);
    if (key == L' ') Click();
}

}  // namespace lm
