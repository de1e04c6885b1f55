// The skinned buttons with real windows under the system: mouse order, hover and
// leave, the state bitmap shown, and the radio tabs' checked caption.
#include "LmButton.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Forms.h"
#include "WindowTesting.h"
#include "kit_bitmaps.h"

using namespace lm;
using namespace wintest;
using kittest::Bgra;
using kittest::MakeBitmap;

namespace {

using Log = std::vector<std::string>;

constexpr int kSide = 40;
// State bitmap colours, easy to tell apart on screen.
const Bgra kRaisedColor{0, 0, 200, 255};
// Bgra fields run blue, green, red, alpha, so this one is blue while the raised colour above is
// red. Alpha is 255 because ShownBgra fills in 255 for pixels read from the screen, and the two
// are compared as whole values.
const Bgra kSunkenColor{200, 0, 0, 255};
const Bgra kHoveredColor{0, 200, 0, 255};
const Bgra kDisabledColor{90, 90, 90, 255};

// A borderless form of fixed place and size, so client coordinates start at the window's own
// corner. Its colour is yellow in the 0x00BBGGRR order of TColor, which none of the four state
// colours resembles.
class TTestForm : public TForm {
public:
    explicit TTestForm(TComponent* owner) : TForm(owner) {
        SetBorderStyle(bsNone);
        SetBounds(120, 120, 200, 120);
        SetColor(0x00FFFF);
    }
};

// The bitmap made here is gone when the function returns, so a state can only go on showing it
// because the appearance holds its own copy.
void LoadState(LmButtonAppearance* appearance, int state, Bgra color) {
    auto bitmap = MakeBitmap(kSide, kSide, pf24bit, color);
    appearance->SetBitmap(state, bitmap.get());
}

// Writes down the order of a button's events together with the mouse capture at that moment. Set
// button before a mouse press or click can arrive: Held dereferences it without a null check.
struct EventLog {
    LmButton* button = nullptr;
    Log log;
    // Asks the system for the capture while the handler is still running. That is the only time at
    // which "captured before the event" and "released before the event" can be told apart.
    std::string Held() const { return GetCapture() == button->Handle() ? " held" : " free"; }
    void Down(TObject*, TMouseButton, TShiftState, int, int) {
        log.push_back("down" + Held() + (button->MousePressed() ? " pressed" : ""));
    }
    void Up(TObject*, TMouseButton, TShiftState, int, int) { log.push_back("up" + Held()); }
    void Clicked(TObject*) { log.push_back("click" + Held()); }
    void Entered(TObject*) { log.push_back("enter"); }
    void Left(TObject*) { log.push_back("leave"); }
};

class LmButtonWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TTestForm>(nullptr);
        form->Show();
        // Showing the form leaves messages in the queue. Pumping for a moment lets the first paint
        // happen before a test adds buttons or reads pixels.
        Pump(20);
    }
    void TearDown() override {
        // Destroying the form also destroys the buttons it owns. The pump comes afterwards, so
        // that messages still queued are dealt with before the next test opens its own form.
        form.reset();
        Pump(10);
    }

    // Returns a shown button that the form owns, so callers must not delete it. Focused and active
    // get no bitmap and are drawn from another state. No size is set either: it comes from the
    // raised bitmap.
    LmButton* AddButton(int left, int top) {
        auto* button = new LmButton(form.get());   // owned by the form
        LoadState(button->Appearance(), kRaised, kRaisedColor);
        LoadState(button->Appearance(), kSunken, kSunkenColor);
        LoadState(button->Appearance(), kHovered, kHoveredColor);
        LoadState(button->Appearance(), kDisabled, kDisabledColor);
        button->SetLeft(left);
        button->SetTop(top);
        button->SetParent(form.get());
        // Asking for the handle makes the window exist now, since the tests send messages to it
        // and read its pixels directly.
        button->Handle();
        button->Show();
        Pump(20);
        return button;
    }

    std::unique_ptr<TTestForm> form;
};

// Reads a pixel as the user sees it, in client coordinates of the window. The screen has no alpha
// to report, so 255 is put in to match the state colours.
Bgra ShownBgra(HWND window, int x, int y) {
    const COLORREF c = ShownPixel(window, x, y);
    return Bgra{static_cast<std::uint8_t>(Blue(c)), static_cast<std::uint8_t>(Green(c)),
                static_cast<std::uint8_t>(Red(c)), 255};
}

TEST_F(LmButtonWindowTest, TakesTheSizeOfItsRaisedBitmap) {
    LmButton* button = AddButton(10, 10);
    EXPECT_EQ(button->Width(), kSide);
    EXPECT_EQ(button->Height(), kSide);
}

// Each case presses at (20, 20) and releases at its own point. The log pins the order for a
// release inside: the capture is already gone when OnClick runs, and OnClick runs before
// OnMouseUp.
TEST_F(LmButtonWindowTest, CapturesBeforeMouseDownAndClicksOnlyForAReleaseInside) {
    struct Case {
        TPoint up;
        Log want;
    };
    // With a side of 40, x = 45 lies past the right edge, and (-3, -3) lies above and to the left,
    // which needs signed coordinates. Both still deliver the mouse up, because the button holds
    // the capture, but no click.
    const Case cases[] = {
        {{20, 20}, {"down held pressed", "click free", "up free"}},
        {{kSide + 5, 20}, {"down held pressed", "up free"}},
        {{-3, -3}, {"down held pressed", "up free"}},
    };
    LmButton* button = AddButton(10, 10);
    EventLog events;
    events.button = button;
    button->OnMouseDown = TMouseEvent(&events, &EventLog::Down);
    button->OnMouseUp = TMouseEvent(&events, &EventLog::Up);
    button->OnClick = TNotifyEvent(&events, &EventLog::Clicked);
    // One button serves all the cases, so a press left over from one case would spoil the next.
    // The check of MousePressed at the end of the loop guards against that.
    for (const Case& c : cases) {
        events.log.clear();
        PostLeftClick(button->Handle(), {20, 20}, c.up);
        EXPECT_EQ(events.log, c.want) << "release at " << c.up.X << "," << c.up.Y;
        EXPECT_FALSE(button->MousePressed());
    }
}

TEST_F(LmButtonWindowTest, ShowsSunkenWhilePressedAndRaisedWhenDraggedOut) {
    LmButton* button = AddButton(10, 10);
    HWND window = button->Handle();
    // The move comes first so that the button knows the pointer is inside. A press alone is not
    // enough for the sunken look: pressed but not inside gives raised.
    SendMessageW(window, WM_MOUSEMOVE, 0, At(5, 5));
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    EXPECT_EQ(ShownBgra(window, 20, 20), kSunkenColor);
    // x = 50 is ten pixels past the right edge. The button is still pressed and captured here, and
    // only the pointer's place has changed, so coming back in must show sunken again.
    SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, At(kSide + 10, 5));
    EXPECT_EQ(ShownBgra(window, 20, 20), kRaisedColor);
    SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, At(5, 5));
    EXPECT_EQ(ShownBgra(window, 20, 20), kSunkenColor);
    // The last known position is still inside, so the look falls back to hovered and not to
    // raised.
    SendMessageW(window, WM_LBUTTONUP, 0, At(5, 5));
    EXPECT_EQ(ShownBgra(window, 20, 20), kHoveredColor);
}

TEST_F(LmButtonWindowTest, PaintsTheDisabledBitmapWhenDisabled) {
    LmButton* button = AddButton(10, 10);
    EXPECT_EQ(ShownBgra(button->Handle(), 20, 20), kRaisedColor);
    button->SetEnabled(false);
    // The change of look is painted from the message queue, so the new pixel can be read only
    // after pumping.
    Pump(20);
    EXPECT_EQ(ShownBgra(button->Handle(), 20, 20), kDisabledColor);
    EXPECT_EQ(button->VisualState(), kDisabled);
}

// Moves the real pointer of the session instead of sending messages, so that the enter and leave
// tracking runs as it does for a user. It needs a desktop where the pointer can be moved.
TEST_F(LmButtonWindowTest, HoverAndLeaveOfTheRealPointerChangeTheLook) {
    LmButton* button = AddButton(10, 10);
    EventLog events;
    events.button = button;
    button->OnMouseEnter = TNotifyEvent(&events, &EventLog::Entered);
    button->OnMouseLeave = TNotifyEvent(&events, &EventLog::Left);
    HWND window = button->Handle();
    const TPoint inside = button->ClientToScreen({20, 20});
    SetCursorPos(inside.X, inside.Y);
    // Waits up to a second for the move to arrive. ASSERT ends the test here on a timeout, because
    // the later checks mean nothing if the pointer was never seen inside.
    ASSERT_TRUE(PumpUntil([&] { return button->MouseInside(); }, 1000));
    EXPECT_EQ(ShownBgra(window, 20, 20), kHoveredColor);
    // The button covers x and y from 10 to 49 on the form, so (150, 100) is clear of it but still
    // over the form.
    const TPoint outside = form->ClientToScreen({150, 100});
    SetCursorPos(outside.X, outside.Y);
    // The leave notification comes from a timer a few hundred milliseconds later.
    ASSERT_TRUE(PumpUntil([&] { return !events.log.empty() && events.log.back() == "leave"; }, 1500));
    EXPECT_FALSE(button->MouseInside());
    EXPECT_EQ(ShownBgra(window, 20, 20), kRaisedColor);
    // The whole log is compared, so a second enter while the pointer rests inside would fail as
    // well.
    EXPECT_EQ(events.log, (Log{"enter", "leave"}));
}

// ---- Composition, repeat, keys and capture -----------------------------------------

TEST_F(LmButtonWindowTest, Composes32BitStateBitmapsOverTheBackgroundAtItsPlace) {
    // The background is grey, cyan only under the button at (10, 10).
    auto background = MakeBitmap(200, 120, pf24bit, Bgra{120, 120, 120, 0});
    // Cyan lies exactly under the button. If the button took its background from the corner of the
    // background bitmap instead of from its own place, the transparent corner would come out grey.
    for (int y = 10; y < 10 + kSide; ++y)
        for (int x = 10; x < 10 + kSide; ++x) kittest::SetPixel(*background, x, y, Bgra{255, 255, 0, 0});
    struct Case {
        TPixelFormat format;
        Bgra wantTransparentCorner;
    };
    // The same corner pixel, all zeros, gives two results. With 32 bits its alpha of 0 lets the
    // cyan through; with 24 bits there is no alpha, so it is plain black.
    const Case cases[] = {{pf32bit, Bgra{255, 255, 0, 255}}, {pf24bit, Bgra{0, 0, 0, 255}}};
    for (const Case& c : cases) {
        auto* button = new LmButton(form.get());
        auto raised = MakeBitmap(kSide, kSide, c.format, kRaisedColor);
        // Only this one pixel is transparent. The rest keeps alpha 255, so the point (20, 20) must
        // show the raised colour in both formats.
        kittest::SetPixel(*raised, 0, 0, Bgra{0, 0, 0, 0});
        button->Appearance()->SetRaised(raised.get());
        button->SetLeft(10);
        button->SetTop(10);
        button->SetParent(form.get());
        button->SetInputBkgnd(background.get());
        Pump(20);
        EXPECT_EQ(ShownBgra(button->Handle(), 0, 0), c.wantTransparentCorner) << "format " << c.format;
        EXPECT_EQ(ShownBgra(button->Handle(), 20, 20), kRaisedColor) << "format " << c.format;
        // Removes the button before the next case puts another at the same place. Deleting a
        // component also takes it off its owner's list, so the form will not free it a second
        // time.
        delete button;
    }
}

// Records the button number, the shift key and the point of a mouse down in one string, for
// example "down 1 shift 7,9" for the right button with shift held.
struct DownLog {
    Log log;
    void Down(TObject*, TMouseButton button, TShiftState shift, int x, int y) {
        log.push_back("down " + std::to_string(button) + (shift.count(ssShift) ? " shift" : "") + " " +
                      std::to_string(x) + "," + std::to_string(y));
    }
};

TEST_F(LmButtonWindowTest, HoverNotificationRepeatsTheHeldButton) {
    struct Case {
        WPARAM keys;
        Log want;
    };
    // When several buttons are held, one alone is reported: left wins over right, and right over
    // middle. Shift by itself is no button, so the last case expects no event.
    const Case cases[] = {
        {MK_LBUTTON | MK_RBUTTON, {"down 0 7,9"}},
        {MK_RBUTTON | MK_MBUTTON | MK_SHIFT, {"down 1 shift 7,9"}},
        {MK_MBUTTON, {"down 2 7,9"}},
        {MK_SHIFT, {}},
    };
    LmButton* button = AddButton(10, 10);
    button->SetRepeated(true);
    DownLog downs;
    button->OnMouseDown = TMouseEvent(&downs, &DownLog::Down);
    for (const Case& c : cases) {
        downs.log.clear();
        // The hover message is sent by hand, which avoids waiting for the system's hover time and
        // lets each case choose its own key flags.
        SendMessageW(button->Handle(), WM_MOUSEHOVER, c.keys, At(7, 9));
        EXPECT_EQ(downs.log, c.want) << "keys " << c.keys;
    }
}

// Space and Return share one pressed state. Space goes down first and is never released, yet
// releasing Return ends the press. A key such as 'A' does not start one.
TEST_F(LmButtonWindowTest, EitherPressKeyReleasedEndsTheKeyPress) {
    LmButton* button = AddButton(10, 10);
    HWND window = button->Handle();
    SendMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_TRUE(button->KeyPressed());
    // A key press shows the sunken bitmap even though the pointer is not inside, unlike a mouse
    // press.
    EXPECT_EQ(ShownBgra(window, 20, 20), kSunkenColor);
    SendMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
    SendMessageW(window, WM_KEYUP, VK_RETURN, 0);
    EXPECT_FALSE(button->KeyPressed());
    SendMessageW(window, WM_KEYDOWN, 'A', 0);
    EXPECT_FALSE(button->KeyPressed());
}

TEST_F(LmButtonWindowTest, LosingTheCaptureEndsThePress) {
    LmButton* button = AddButton(10, 10);
    SendMessageW(button->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    ASSERT_TRUE(button->MousePressed());
    // The system sends the capture change to the window during this call, so the press has ended
    // when it returns and no pumping is needed.
    ReleaseCapture();
    EXPECT_FALSE(button->MousePressed());
}

// ---- Caption -----------------------------------------------------------------------

// Measures every text as textHeight tall and records what it is asked to draw.
class RecordingPainter : public TTextPainter {
public:
    // Clears what was recorded, so that values left by an earlier draw cannot pass for a new one.
    // A format that is still 0 afterwards means nothing was drawn.
    void Reset(int height) {
        textHeight = height;
        measures = 0;
        drawnRect = TRect{};
        drawnFormat = 0;
        drawnColor = 0;
    }
    int textHeight = 10;
    int measures = 0;
    TRect drawnRect;
    UINT drawnFormat = 0;
    TColor drawnColor = 0;
    // Sets only the bottom edge, from the chosen height, and ignores the text and font. Expected
    // positions therefore do not depend on the fonts installed.
    void CalcTextRect(TCanvas*, const wchar_t*, TRect& rect, UINT) override {
        ++measures;
        rect.Bottom = rect.Top + textHeight;
    }
    void DrawText(TBitmap* bitmap, const wchar_t*, const TRect& rect, UINT format, bool) override {
        drawnRect = rect;
        drawnFormat = format;
        // The colour is not an argument, so it is taken from the canvas font, where the button has
        // to put it before it calls the painter.
        drawnColor = bitmap->Canvas()->Font()->Color();
    }
};

// A button whose captions go to the recorder, whatever state is asked for. The painter is a member
// of the button, so the returned pointer stays good for as long as the button exists.
class CaptionProbe : public LmButton {
public:
    explicit CaptionProbe(TComponent* owner) : LmButton(owner) {}
    TTextPainter* GetTextEffectPainter(std::int32_t) override { return &painter; }
    RecordingPainter painter;
};

TEST_F(LmButtonWindowTest, PlacesAWrappedCaptionByHandInItsMargins) {
    // Centred text of 10 in the box of 30 moves down (30 - 10) / 2 = 10, to y 14; at the bottom it
    // moves 20, to y 24. Text of 45 does not fit and stays at 4. Top layout and unwrapped text
    // need no measuring, because there is nothing to shift by hand.
    struct Case {
        bool wordWrap;
        TTextLayout layout;
        int textHeight;
        int wantTop, wantMeasures;
    };
    // A 40 x 40 button with margins top 4, bottom 6: a box of 30 from y 4.
    const Case cases[] = {
        {true, tlCenter, 10, 14, 1}, {true, tlBottom, 10, 24, 1}, {true, tlTop, 10, 4, 0},
        {true, tlCenter, 45, 4, 1},  {false, tlBottom, 10, 4, 0},
    };
    auto* probe = new CaptionProbe(form.get());
    LoadState(probe->Appearance(), kRaised, kRaisedColor);
    probe->SetParent(form.get());
    probe->SetCaption(L"Caption");
    probe->TextMargins()->SetTop(4);
    probe->TextMargins()->SetBottom(6);
    probe->TextMargins()->SetLeft(3);
    for (const Case& c : cases) {
        probe->SetWordWrap(c.wordWrap);
        probe->SetLayout(c.layout);
        probe->painter.Reset(c.textHeight);
        TBitmap bitmap;
        bitmap.SetSize(kSide, kSide);
        probe->DrawCaption(&bitmap, 0);
        const std::string what = "wrap " + std::to_string(c.wordWrap) + " layout " + std::to_string(c.layout) +
                                 " text " + std::to_string(c.textHeight);
        EXPECT_EQ(probe->painter.drawnRect.Top, c.wantTop) << what;
        EXPECT_EQ(probe->painter.drawnRect.Left, 3) << what;
        // Only the top edge moves. The bottom stays at 40 - 6 = 34, so text cannot run into the
        // lower margin.
        EXPECT_EQ(probe->painter.drawnRect.Bottom, kSide - 6) << what;
        EXPECT_EQ(probe->painter.measures, c.wantMeasures) << what;
        EXPECT_EQ(probe->painter.drawnFormat, probe->GetTextFormat()) << what;
    }
}

TEST_F(LmButtonWindowTest, DisabledCaptionIsGrayTextAndAnEmptyOneIsNotDrawn) {
    auto* probe = new CaptionProbe(form.get());
    LoadState(probe->Appearance(), kRaised, kRaisedColor);
    probe->SetParent(form.get());
    probe->Font()->SetColor(0x123456);
    probe->SetCaption(L"Caption");
    TBitmap bitmap;
    bitmap.SetSize(kSide, kSide);
    probe->PaintStateBitmap(&bitmap, 0);
    EXPECT_EQ(probe->painter.drawnColor, TColor(0x123456));
    // The font keeps its own colour; only the drawn colour changes to the system's gray text while
    // the button is disabled.
    probe->SetEnabled(false);
    probe->PaintStateBitmap(&bitmap, 0);
    EXPECT_EQ(probe->painter.drawnColor, clGrayText);
    probe->painter.Reset(10);
    probe->SetCaption(L"");
    probe->PaintStateBitmap(&bitmap, 0);
    EXPECT_EQ(probe->painter.drawnFormat, 0u);
}

// ---- Radio tabs --------------------------------------------------------------------

const TColor kUncheckedText = 0x000000;
// Black and white both lie far from the tabs' grey of 128, so smoothed letter edges of the black
// caption never come near white.
const TColor kCheckedText = 0xFFFFFF;

// Opacity 0 takes the glow away and leaves the letters as the only source of colour. Only Raised
// is styled, and the tabs below load only Raised bitmaps, so their pictures fall back to that
// state too.
void StyleCaption(LmButtonOuterGlowTextEffect* effect, TColor color) {
    LmTextRadiationEffect* raised = effect->GetRaised();
    raised->SetOpacity(0);
    TFont* font = raised->GetFont();
    font->SetHeight(-24);
    font->SetStyle({fsBold});
    font->SetColor(color);
}

// Whether any shown pixel of the control is close to the colour.
bool ShowsColor(HWND window, TColor color) {
    // Forces any pending paint now, so that the pixels read below are not those from before a
    // change.
    UpdateWindow(window);
    HDC dc = GetDC(window);
    bool found = false;
    for (int y = 0; y < kSide && !found; ++y)
        for (int x = 0; x < 2 * kSide && !found; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            // Each channel may be off by up to 39, because smoothed or thin letters may hold no
            // pixel of the exact colour.
            found = std::abs(Red(c) - GetRValue(color)) < 40 && std::abs(Green(c) - GetGValue(color)) < 40 &&
                    std::abs(Blue(c) - GetBValue(color)) < 40;
        }
    ReleaseDC(window, dc);
    return found;
}

TEST_F(LmButtonWindowTest, SwitchingRadioTabsDrawsTheCheckedCaptionEachTime) {
    LmRadioButton* tabs[2] = {};
    for (int i = 0; i < 2; ++i) {
        auto* tab = new LmRadioButton(form.get());
        // Both sets get the same picture, so switching tabs changes nothing but the caption. A
        // repaint that depended on a different bitmap would leave the old caption standing.
        auto raised = MakeBitmap(2 * kSide, kSide, pf32bit, Bgra{128, 128, 128, 255});
        tab->Appearance()->GetUnchecked()->SetRaised(raised.get());
        tab->Appearance()->GetChecked()->SetRaised(raised.get());
        StyleCaption(tab->TextEffect()->GetUnchecked(), kUncheckedText);
        StyleCaption(tab->TextEffect()->GetChecked(), kCheckedText);
        tab->SetCaption(L"WW");
        // The tabs are 80 wide and stand at x 10 and 100, so neither covers the other's pixels.
        tab->SetLeft(10 + i * (2 * kSide + 10));
        tab->SetTop(10);
        tab->SetParent(form.get());
        tab->Handle();
        tabs[i] = tab;
    }
    Pump(20);
    // The second round comes back to tabs that have already been checked and unchecked once, which
    // would show a caption kept from the first time.
    for (int round = 0; round < 2; ++round) {
        for (int pick = 0; pick < 2; ++pick) {
            PostLeftClick(tabs[pick]->Handle(), {5, 5}, {5, 5});
            Pump(20);
            LmRadioButton* other = tabs[1 - pick];
            EXPECT_TRUE(tabs[pick]->GetChecked());
            EXPECT_FALSE(other->GetChecked());
            EXPECT_TRUE(ShowsColor(tabs[pick]->Handle(), kCheckedText)) << "round " << round << " tab " << pick;
            EXPECT_FALSE(ShowsColor(other->Handle(), kCheckedText)) << "round " << round << " tab " << pick;
        }
    }
}

// A new bitmap for the checked set on show repaints a checked radio button or check box.
template <typename Control>
void ExpectRepaintOnCheckedSetChange(TForm* form, Control* control, int left) {
    // Both sets start with the same picture, so the later change of colour can come only from the
    // new bitmap in the checked set.
    auto unchecked = MakeBitmap(kSide, kSide, pf24bit, kRaisedColor);
    control->Appearance()->GetUnchecked()->SetRaised(unchecked.get());
    control->Appearance()->GetChecked()->SetRaised(unchecked.get());
    control->SetLeft(left);
    control->SetTop(10);
    control->SetParent(form);
    control->SetChecked(true);
    Pump(20);
    EXPECT_EQ(ShownBgra(control->Handle(), 20, 20), kRaisedColor) << control->ClassName();
    // The checked set's indexes start at 6, so 6 is its Raised bitmap: offset 6 plus state 0.
    EXPECT_EQ(control->LastImageIndex(), 6) << control->ClassName();
    auto checked = MakeBitmap(kSide, kSide, pf24bit, kHoveredColor);
    control->Appearance()->GetChecked()->SetRaised(checked.get());
    Pump(20);
    EXPECT_EQ(ShownBgra(control->Handle(), 20, 20), kHoveredColor) << control->ClassName();
}

TEST_F(LmButtonWindowTest, CheckedControlsRepaintWhenTheirShownBitmapChanges) {
    ExpectRepaintOnCheckedSetChange(form.get(), new LmRadioButton(form.get()), 10);
    // The check box starts at x 60, clear of the radio button, which ends at 50.
    ExpectRepaintOnCheckedSetChange(form.get(), new LmCheckBox(form.get()), 20 + kSide);
}

// Grayed already reads as not checked, so writing false finds nothing to change and the grayed
// state survives. Writing true does leave it.
TEST_F(LmButtonWindowTest, GrayedCheckBoxReadsUncheckedAndStaysGrayedWhenUnchecked) {
    auto* box = new LmCheckBox(form.get());
    box->SetState(cbGrayed);
    EXPECT_FALSE(box->GetChecked());
    box->SetChecked(false);
    EXPECT_EQ(box->GetState(), cbGrayed);
    box->SetChecked(true);
    EXPECT_EQ(box->GetState(), cbChecked);
}

// Checking a radio button unchecks those that share both its parent and its group index. One
// control here differs from a and b in the parent and one in the group, so each condition is tried
// by itself.
TEST_F(LmButtonWindowTest, RadioSiblingsUnderAnotherParentStayChecked) {
    auto makeRadio = [&](TWinControl* parent) {
        auto* radio = new LmRadioButton(form.get());
        radio->SetParent(parent);
        return radio;
    };
    auto* panel = new TCustomControl(form.get());
    panel->SetParent(form.get());
    LmRadioButton* a = makeRadio(form.get());
    LmRadioButton* b = makeRadio(form.get());
    LmRadioButton* elsewhere = makeRadio(panel);
    LmRadioButton* otherGroup = makeRadio(form.get());
    otherGroup->SetGroupIndex(1);
    elsewhere->SetChecked(true);
    otherGroup->SetChecked(true);
    a->SetChecked(true);
    b->SetChecked(true);
    EXPECT_FALSE(a->GetChecked());
    EXPECT_TRUE(b->GetChecked());
    EXPECT_TRUE(elsewhere->GetChecked());
    EXPECT_TRUE(otherGroup->GetChecked());
    // Unchecking the last one leaves the group with none checked; no sibling takes its place.
    b->SetChecked(false);
    EXPECT_FALSE(a->GetChecked());
    EXPECT_FALSE(b->GetChecked());
}

// ---- Keys and clicks of radio button and check box --------------------------------

struct KeyFilter {
    wchar_t replaceWith;
    // The key comes by reference, so what the handler writes is what the control goes on with.
    // Writing 0 swallows the space.
    void Press(TObject*, wchar_t& key) {
        if (key == L' ') key = replaceWith;
    }
};

TEST_F(LmButtonWindowTest, SpaceClicksCheckBoxAndRadioUnlessTheHandlerTakesIt) {
    struct Case {
        wchar_t replaceWith;
        bool wantChecked;
    };
    const Case cases[] = {{L' ', true}, {0, false}};
    for (const Case& c : cases) {
        KeyFilter filter{c.replaceWith};
        auto* box = new LmCheckBox(form.get());
        auto* radio = new LmRadioButton(form.get());
        // The casts give both controls one common pointer type, which the braced list needs.
        for (LmCustomButton* control : {static_cast<LmCustomButton*>(box), static_cast<LmCustomButton*>(radio)}) {
            control->SetParent(form.get());
            control->OnKeyPress = TKeyPressEvent(&filter, &KeyFilter::Press);
            SendMessageW(control->Handle(), WM_CHAR, L' ', 0);
        }
        EXPECT_EQ(box->GetChecked(), c.wantChecked) << "replaced by " << int(c.replaceWith);
        EXPECT_EQ(radio->GetChecked(), c.wantChecked) << "replaced by " << int(c.replaceWith);
    }
}

TEST_F(LmButtonWindowTest, ButtonClickHandsItsModalResultToTheForm) {
    LmButton* button = AddButton(10, 10);
    // The form starts at 7, a value the button does not have, so the first click proves that even
    // a modal result of 0 is handed over.
    form->SetModalResult(7);
    button->SetModalResult(0);
    PostLeftClick(button->Handle(), {5, 5}, {5, 5});
    EXPECT_EQ(form->ModalResult(), 0);
    button->SetModalResult(2);
    PostLeftClick(button->Handle(), {5, 5}, {5, 5});
    EXPECT_EQ(form->ModalResult(), 2);
}

}  // namespace
