/*
 * Turns mouse, keyboard and focus input into the look and behaviour of the skinned button, radio
 * button and check box. The input handlers keep hover and press flags and repaint; a paint derives
 * the visual state from them, asks the concrete class for the matching bitmap and text painter,
 * composes picture and caption in memory and draws the result. The index of the bitmap drawn last
 * is kept, so that a skin change can be matched with the picture on show. The concrete classes
 * supply the skins, the text effects and the checked state.
 */
#include "LmButton.h"

#include "Forms.h"
#include "WindowScopes.h"
#include "bitmaptools.h"

namespace lm {

// ---- Custom control ----------------------------------------------------------------

LmCustomControl::LmCustomControl(TComponent* owner) : TCustomControl(owner) { SetParentFont(false); }

LmCustomControl::~LmCustomControl() = default;

// The far edges are outside: a control 80 wide holds x from 0 to 79.
bool LmCustomControl::IsPointInside(int x, int y) { return x >= 0 && x < Width() && y >= 0 && y < Height(); }

void LmCustomControl::StartMouseTracking() {
    // Tracking is tied to a window handle, so there is nothing to ask for before one exists.
    if (!HandleAllocated()) return;
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    // Leaving is always reported; hovering is asked for only when FRepeated is set, as it drives
    // the repeated presses.
    track.dwFlags = FRepeated ? (TME_HOVER | TME_LEAVE) : TME_LEAVE;
    track.hwndTrack = Handle();
    track.dwHoverTime = HOVER_DEFAULT;
    TrackMouseEvent(&track);
}

// Draws immediately instead of invalidating, so a new look is on screen before the calling handler
// goes on to the base class and its events, however long those take.
void LmCustomControl::PaintAtOnce() {
    if (!HandleAllocated()) return;   // nothing is shown yet; the first paint will choose the look
    const CanvasHandleRelease release(Canvas());   // the DC is not kept between paints
    Paint();
}

void LmCustomControl::MouseMove(TShiftState shift, int x, int y) {
    const bool inside = IsPointInside(x, y);
    // The flag limits this to the first move after an entry. It is set before painting because the
    // paint reads it to choose the look.
    if (inside && !FMouseInside) {
        // Windows drops the tracking once it has reported a leave, so each entry has to ask again.
        StartMouseTracking();
        FMouseInside = true;
        PaintAtOnce();
        OnMouseEnter(this);
    } else if (!inside && FMouseInside) {
        // While the mouse is captured, moves outside the control still arrive here, so a press
        // dragged off the control loses its hover look without waiting for WM_MOUSELEAVE.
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
    // A hover with a button held down is passed on as another press. For the left button
    // FMousePressed is already set by the first press, so the base class handles the press again
    // without a repaint.
    if (const std::optional<TMouseButton> button = HoverButton(keys)) MouseDown(*button, shift, at.X, at.Y);
    StartMouseTracking();   // each hover notification ends the tracking
}

void LmCustomControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Only the left button changes the look; the other buttons still reach the base class.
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
    // A key held down sends repeated key-down messages; the flag keeps the repaint to the first,
    // while the base class gets them all.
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
    // Focus is one of the inputs of the visual state, so the control is redrawn when it gains
    // focus, and likewise in DoExit when it loses it.
    PaintAtOnce();
    TCustomControl::DoEnter();
}

void LmCustomControl::DoExit() {
    PaintAtOnce();
    TCustomControl::DoExit();
}

void LmCustomControl::SetEnabled(bool value) {
    // The base class stores the value first, so the paint that follows sees the new state.
    TCustomControl::SetEnabled(value);
    Invalidate();
}

void LmCustomControl::WndProc(TMessage& message) {
    switch (message.Msg) {
    case WM_ERASEBKGND:
        // A nonzero result tells Windows the background is dealt with. Erasing it before each
        // paint would make the control flicker.
        message.Result = 1;
        return;
    case WM_CAPTURECHANGED:
        // When another window takes the capture, the button-up may never arrive here; without this
        // the control would stay drawn as pressed.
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
    // The table is tried first, and a message it does not take goes on to the base class.
    if (!DispatchMessageMap(this, kMap, message)) TCustomControl::Dispatch(message);
}

// ---- Custom button -----------------------------------------------------------------

LmCustomButton::LmCustomButton(TComponent* owner)
    : LmCustomControl(owner), FTextMargins(std::make_unique<LmTextMargins>()) {
    TControlStyle style = ControlStyle();
    // Declares that the control covers its whole area, so the parent need not draw behind it.
    style.insert(csOpaque);
    SetControlStyle(style);
    SetAutoSize(true);
}

LmCustomButton::~LmCustomButton() = default;

void LmCustomButton::SetInputBkgnd(TBitmap* bitmap) {
    if (bitmap == FInputBkgnd) return;
    // Only the pointer is kept, so the bitmap must outlive its use in painting. Setting the same
    // pointer again does nothing, even if its pixels have changed.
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

// Shrinks the client area by the four margins: at width 100, a left margin of 5 and a right one of
// 10 leave 5 to 90.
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
    // The font is copied to the bitmap's canvas, so graying it for a disabled control leaves the
    // control's own font alone and does not fire its change handler.
    font->Assign(Font());
    if (!Enabled()) font->SetColor(clGrayText);
    TTextPainter* painter = GetTextEffectPainter(imageIndex);
    // Without a painter for this image the caption is left out.
    if (!painter) return;
    const UnicodeString& caption = Caption();
    // The vertical centre and bottom flags of the Windows text functions work only for single
    // lines, so a wrapped caption is measured and its rectangle moved down. The measuring uses a
    // copy, since it writes its result into the rectangle.
    if (FWordWrap && FLayout != tlTop) {
        TRect calc = rect;
        painter->CalcTextRect(bitmap->Canvas(), caption.c_str(), calc, format);
        rect.Top += WrappedCaptionShift(FLayout, rect.Height(), calc.Height());
    }
    painter->DrawText(bitmap, caption.c_str(), rect, format, false);
}

void LmCustomButton::PaintStateBitmap(TBitmap* bitmap, std::int32_t imageIndex) {
    // Only a 32-bit picture carries alpha to blend; other pictures, or any picture when no
    // background is set, are drawn as they are.
    if (bitmap->PixelFormat() == pf32bit && FInputBkgnd) {
        TBitmap work;
        work.SetPixelFormat(pf24bit);
        work.SetSize(Width(), Height());
        // The background is read from the control's own position: a control at 40, 20 takes the
        // piece starting there, so the picture behind it seems to run on through the transparent
        // parts.
        CopyBitmapToCanvas(work.Canvas(), TRect{0, 0, bitmap->Width(), bitmap->Height()}, FInputBkgnd,
                           TPoint{Left(), Top()});
        AlphaBlendBitmap(&work, bitmap, 255);
        bitmap->Assign(&work);
    }
    // Drawn after the blending so that the text lies on top. The finished bitmap then reaches the
    // screen in a single draw, without showing the steps between.
    if (!Caption().empty()) DrawCaption(bitmap, imageIndex);
    Canvas()->Draw(0, 0, bitmap);
}

void LmCustomButton::UpdateVisualState() {
    // Worked out anew for each paint, so the handlers need only set their flag and repaint.
    FVisualState = ChooseVisualState(Enabled(), Focused(), MouseInside(), KeyPressed(), MousePressed());
}

// The caption is styled by the drawn bitmap's place in its set (after the
// appearance's fallbacks), while the kept index carries the set's offset, as the
// appearance reports a change: a new bitmap for the set on show repaints the control.
void LmCustomButton::PaintVisualState() {
    UpdateVisualState();
    std::int32_t index = kRaised;
    // Blending and caption go into this copy. Done on the appearance's own bitmap, they would pile
    // up with each paint and set off change notices.
    TBitmap copy;
    copy.Assign(GetStateBitmap(FVisualState, index));
    // An index of 8, state 2 of the checked set, gives 2 for the caption's style, while 8 is what
    // is kept below.
    PaintStateBitmap(&copy, IndexWithinSet(index));
    FLastImageIndex = index;
}

void LmCustomButton::Paint() { PaintVisualState(); }

void LmCustomButton::AppearanceChanged(TObject*, std::int32_t index) {
    // Only the unchecked Raised picture sets the size; a Raised picture of the checked set arrives
    // with its offset added and leaves the bounds alone.
    if (index == kRaised) {
        int width = 0, height = 0;
        GetImageSize(width, height);
        SetBounds(Left(), Top(), width, height);
    }
    // A change to a picture that is not on show needs no repaint.
    if (!ComponentState().count(csLoading) && index == FLastImageIndex) Invalidate();
}

// ---- Button, radio button and check box --------------------------------------------

namespace {

// The auto-size question of the three buttons: the Raised bitmap's size, no
// opinion when the control has it already.
bool ProposeImageSize(LmCustomButton* control, int& newWidth, int& newHeight) {
    int width = 0, height = 0;
    control->GetImageSize(width, height);
    // Answering false leaves the proposed sizes untouched.
    if (control->Width() == width && control->Height() == height) return false;
    newWidth = width;
    newHeight = height;
    return true;
}

}  // namespace

LmButton::LmButton(TComponent* owner)
    : LmCustomButton(owner),
      FAppearance(std::make_unique<LmButtonAppearance>(TAppearanceChangeEvent(this, &LmButton::AppearanceChanged))),
      FTextEffect(std::make_unique<LmButtonOuterGlowTextEffect>()) {
    // Set after the text effect has been made, because the handler writes into it.
    Font()->OnChange = TNotifyEvent(this, &LmButton::FontChanged);
}

LmButton::~LmButton() = default;

// The font goes to the Raised text effect; the other states' effects are not touched here.
void LmButton::FontChanged(TObject*) { FTextEffect->GetRaised()->SetFont(Font()); }

void LmButton::GetImageSize(int& width, int& height) {
    width = FAppearance->GetRaised()->Width();
    height = FAppearance->GetRaised()->Height();
}

bool LmButton::CanAutoSize(int& newWidth, int& newHeight) { return ProposeImageSize(this, newWidth, newHeight); }

TTextPainter* LmButton::GetTextEffectPainter(std::int32_t imageIndex) {
    return FTextEffect->GetPainter(kUncheckedGroup, imageIndex);
}

TBitmap* LmButton::GetStateBitmap(std::int32_t state, std::int32_t& index) {
    return FAppearance->GetBitmap(kUncheckedGroup, state, index);
}

void LmButton::Click() {
    // Set before the base class raises the click event, so a handler can still put another result
    // in its place.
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
    // Measured on the unchecked set whatever the current state, so checking the button does not
    // change its size.
    width = FAppearance->GetUnchecked()->GetRaised()->Width();
    height = FAppearance->GetUnchecked()->GetRaised()->Height();
}

bool LmRadioButton::CanAutoSize(int& newWidth, int& newHeight) { return ProposeImageSize(this, newWidth, newHeight); }

TTextPainter* LmRadioButton::GetTextEffectPainter(std::int32_t imageIndex) {
    // FChecked holds the group number itself, so it selects the set for the text effect here and
    // for the bitmap in GetStateBitmap.
    return FTextEffect->GetPainter(FChecked, imageIndex);
}

bool LmRadioButton::GetChecked() { return FChecked == kCheckedGroup; }

void LmRadioButton::SetChecked(bool value) {
    if (value == GetChecked()) return;
    FChecked = value ? kCheckedGroup : kUncheckedGroup;
    // Runs after this button's own value is stored. The siblings are called with false, which
    // never starts another walk, so the calls cannot go round in circles.
    if (value) UncheckSiblings();
    Invalidate();
}

void LmRadioButton::UncheckSiblings() {
    TWinControl* parent = Parent();
    // A button without a parent has no siblings to clear and simply keeps its own value.
    if (!parent) return;
    auto sibling = [parent](int i) { return dynamic_cast<LmRadioButton*>(parent->Controls(i)); };
    WalkRadioSiblings([parent] { return parent->ControlCount(); },
                      [&](int i) {
                          // The cast gives null for controls of other kinds, which are passed
                          // over. Buttons of another group index on the same parent keep their
                          // state.
                          LmRadioButton* radio = sibling(i);
                          return radio && radio != this && radio->FGroupIndex == FGroupIndex;
                      },
                      [&](int i) { sibling(i)->SetChecked(false); });
}

TBitmap* LmRadioButton::GetStateBitmap(std::int32_t state, std::int32_t& index) {
    return FAppearance->GetBitmap(FChecked, state, index);
}

void LmRadioButton::Click() {
    // Checked before the base class raises the event, so a click handler already sees the new
    // state. Clicking a checked button leaves it checked but still raises the event.
    SetChecked(true);
    LmCustomButton::Click();
}

void LmRadioButton::DblClick() {
    SetChecked(true);
    LmCustomButton::DblClick();
}

void LmRadioButton::KeyPress(wchar_t& key) {
    LmCustomButton::KeyPress(key);
    // The key is tested after the base class has run; a key handler that changes it, for example
    // to zero, thereby suppresses the click.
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
    // The settings are copied into the control's own effect object, so the caller keeps the one it
    // passed.
    FTextEffect->Assign(effect);
    Invalidate();
}

void LmCheckBox::GetImageSize(int& width, int& height) {
    // As with the radio button, the unchecked Raised picture gives the size for all check states.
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
    // A grayed box counts as not checked, so setting false leaves it grayed, while setting true
    // checks it.
    if (value == GetChecked()) return;
    FState = value ? cbChecked : cbUnchecked;
    Invalidate();
}

TBitmap* LmCheckBox::GetStateBitmap(std::int32_t state, std::int32_t& index) {
    return FAppearance->GetBitmap(FState, state, index);
}

void LmCheckBox::Click() {
    // The state moves on before the click event is raised, so handlers read the new one.
    // FAllowGrayed is passed along because it bears on which state comes next.
    SetState(NextCheckBoxState(FState, FAllowGrayed));
    LmCustomButton::Click();
}

void LmCheckBox::KeyPress(wchar_t& key) {
    LmCustomButton::KeyPress(key);
    // Space goes through Click, so the keyboard changes the state and raises the event just as the
    // mouse does.
    if (key == L' ') Click();
}

}  // namespace lm
