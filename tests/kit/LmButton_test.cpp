// The skinned buttons' property objects: text styles, margins, text effects by
// group and state, and the appearances' state bitmaps (under Wine: they hold
// real fonts and DIB sections).
#include "LmButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "kit_bitmaps.h"

using namespace lm;
using kittest::Bgra;
using kittest::GetPixel;
using kittest::MakeBitmap;

namespace {

// Counts the change events of one object.
struct ChangeCounter {
    int count = 0;
    std::vector<TObject*> senders;
    void Changed(TObject* sender) {
        ++count;
        senders.push_back(sender);
    }
    // The event points at this counter, so the counter has to outlive the object that fires it.
    // The tests declare it first for that reason.
    TNotifyEvent Event() { return TNotifyEvent(this, &ChangeCounter::Changed); }
};

// ---- Text radiation effect ----

TEST(LmTextRadiationEffect, StartsWithTheGlowPaintersDefaults) {
    // The setter table below takes these values as the current ones, so a changed default must be
    // changed there as well.
    LmTextRadiationEffect effect(nullptr);
    EXPECT_EQ(effect.GetOpacity(), 255);
    EXPECT_EQ(effect.GetRadius(), 0u);
    EXPECT_EQ(effect.GetSpread(), 0);
    EXPECT_EQ(effect.GetColor(), 0x00BFFFFF);
    EXPECT_EQ(effect.GetRadiationX(), 0);
    EXPECT_EQ(effect.GetRadiationY(), 0);
    EXPECT_EQ(effect.GetOffsetX(), 0);
    EXPECT_EQ(effect.GetOffsetY(), 0);
}

// One row per property: writeCurrent writes the default again, writeOther writes a different
// value, and holdsOther tells whether that value is in place.
struct SetterCase {
    const char* what;
    std::function<void(LmTextRadiationEffect&)> writeCurrent;
    std::function<void(LmTextRadiationEffect&)> writeOther;
    std::function<bool(const LmTextRadiationEffect&)> holdsOther;
};

// Every second value differs from its default. The Assign test leans on this: a property that was
// not copied would still hold the default and fail holdsOther.
const SetterCase kSetters[] = {
    {"Opacity", [](auto& e) { e.SetOpacity(255); }, [](auto& e) { e.SetOpacity(160); },
     [](const auto& e) { return e.GetOpacity() == 160; }},
    {"Radius", [](auto& e) { e.SetRadius(0); }, [](auto& e) { e.SetRadius(3); },
     [](const auto& e) { return e.GetRadius() == 3u; }},
    {"Spread", [](auto& e) { e.SetSpread(0); }, [](auto& e) { e.SetSpread(60); },
     [](const auto& e) { return e.GetSpread() == 60; }},
    {"Color", [](auto& e) { e.SetColor(0x00BFFFFF); }, [](auto& e) { e.SetColor(0x123456); },
     [](const auto& e) { return e.GetColor() == 0x123456; }},
    {"RadiationX", [](auto& e) { e.SetRadiationX(0); }, [](auto& e) { e.SetRadiationX(-2); },
     [](const auto& e) { return e.GetRadiationX() == -2; }},
    {"RadiationY", [](auto& e) { e.SetRadiationY(0); }, [](auto& e) { e.SetRadiationY(4); },
     [](const auto& e) { return e.GetRadiationY() == 4; }},
    {"OffsetX", [](auto& e) { e.SetOffsetX(0); }, [](auto& e) { e.SetOffsetX(1); },
     [](const auto& e) { return e.GetOffsetX() == 1; }},
    {"OffsetY", [](auto& e) { e.SetOffsetY(0); }, [](auto& e) { e.SetOffsetY(-3); },
     [](const auto& e) { return e.GetOffsetY() == -3; }},
};

TEST(LmTextRadiationEffect, ASetterFiresOnceOnAChangeAndNeverForTheSameValue) {
    for (const SetterCase& c : kSetters) {
        ChangeCounter changes;
        // A fresh effect for every row, so that the first write really meets the default value and
        // the count starts at 0.
        LmTextRadiationEffect effect(changes.Event());
        c.writeCurrent(effect);
        EXPECT_EQ(changes.count, 0) << c.what << " unchanged";
        c.writeOther(effect);
        EXPECT_EQ(changes.count, 1) << c.what << " changed";
        EXPECT_TRUE(c.holdsOther(effect)) << c.what;
        // Stops here if the count is wrong, since reading senders[0] of an empty vector would be
        // undefined.
        ASSERT_EQ(changes.senders.size(), 1u);
        EXPECT_EQ(changes.senders[0], &effect) << c.what;
    }
}

TEST(LmTextRadiationEffect, SetFontCopiesAnotherFontButNotItsOwnAndRefusesNull) {
    ChangeCounter changes;
    LmTextRadiationEffect effect(changes.Event());
    // Handing the effect its own font is recognised by the pointer and ignored. The next step
    // shows that the attributes are not compared.
    effect.SetFont(effect.GetFont());
    EXPECT_EQ(changes.count, 0);

    TFont same;
    same.Assign(effect.GetFont());
    effect.SetFont(&same);
    EXPECT_EQ(changes.count, 1) << "no attribute comparison: an equal font still counts";

    TFont other;
    other.SetHeight(-31);
    effect.SetFont(&other);
    EXPECT_EQ(effect.GetFont()->Height(), -31);
    // The values are copied into the font the effect already has. The caller keeps ownership of
    // what it passed, here a local variable.
    EXPECT_NE(effect.GetFont(), &other);

    const int before = changes.count;
    // The refusal comes before anything is touched: neither the change count nor the font height
    // moves.
    EXPECT_THROW(effect.SetFont(nullptr), EConvertError);
    EXPECT_EQ(changes.count, before);
    EXPECT_EQ(effect.GetFont()->Height(), -31);
}

// The effect does not listen to its own font. Code that styles the font through GetFont gets no
// change event, whereas SetFont does fire one.
TEST(LmTextRadiationEffect, StylingTheFontInPlaceFiresNothing) {
    ChangeCounter changes;
    LmTextRadiationEffect effect(changes.Event());
    effect.GetFont()->SetColor(clGray);
    effect.GetFont()->SetHeight(-20);
    EXPECT_EQ(changes.count, 0);
}

TEST(LmTextRadiationEffect, AssignCopiesTheWholeStyleAndFiresTheDestinationOnce) {
    ChangeCounter sourceChanges, destinationChanges;
    LmTextRadiationEffect source(sourceChanges.Event());
    for (const SetterCase& c : kSetters) c.writeOther(source);
    source.GetFont()->SetHeight(-17);
    source.GetFont()->SetColor(0x00FF00);
    // Preparing the source fired its own events. Setting the count back to 0 lets the last check
    // show that being copied from fires nothing.
    sourceChanges.count = 0;

    LmTextRadiationEffect destination(destinationChanges.Event());
    destination.Assign(&source);
    for (const SetterCase& c : kSetters) EXPECT_TRUE(c.holdsOther(destination)) << c.what;
    EXPECT_EQ(destination.GetFont()->Height(), -17);
    EXPECT_EQ(destination.GetFont()->Color(), 0x00FF00);
    // Eight properties and the font are copied, yet the listener hears of it once, not once per
    // property.
    EXPECT_EQ(destinationChanges.count, 1);
    EXPECT_EQ(sourceChanges.count, 0);
}

TEST(LmTextRadiationEffect, AssignFromNullOrAnotherClassRaisesAndChangesNothing) {
    ChangeCounter changes;
    LmTextRadiationEffect effect(changes.Event());
    LmTextMargins margins;
    EXPECT_THROW(effect.Assign(nullptr), EConvertError);
    EXPECT_THROW(effect.Assign(&margins), EConvertError);
    // The margins refuse the effect too, so neither class takes the other for a compatible source.
    EXPECT_THROW(margins.Assign(&effect), EConvertError);
    EXPECT_EQ(changes.count, 0);
}

// ---- Text margins ----

TEST(LmTextMargins, EveryWriteFiresAlsoWithTheSameValue) {
    // Unlike the effect's setters, these do not compare first. Five writes give five events,
    // although three of them store the value that is already there.
    ChangeCounter changes;
    LmTextMargins margins;
    margins.OnChange = changes.Event();
    margins.SetLeft(0);
    margins.SetRight(0);
    margins.SetTop(4);
    margins.SetBottom(4);
    margins.SetBottom(4);
    EXPECT_EQ(changes.count, 5);
    EXPECT_EQ(margins.GetTop(), 4);
}

TEST(LmTextMargins, AssignCopiesAllFourAndFiresTheDestinationOnce) {
    LmTextMargins source;
    source.SetLeft(1);
    source.SetRight(2);
    source.SetTop(3);
    source.SetBottom(4);
    // The counter is attached to the destination alone, so the four writes to the source are not
    // counted.
    ChangeCounter changes;
    LmTextMargins destination;
    destination.OnChange = changes.Event();
    destination.Assign(&source);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(destination.GetLeft(), 1);
    EXPECT_EQ(destination.GetRight(), 2);
    EXPECT_EQ(destination.GetTop(), 3);
    EXPECT_EQ(destination.GetBottom(), 4);
}

// ---- The effect painter ----

constexpr UINT kTopLeft = DT_LEFT | DT_TOP | DT_SINGLELINE;
// The three colour parts differ, so a pixel with swapped channels would not pass for background.
const Bgra kBackground{30, 60, 90, 0};

// Lists the pixels row by row, so two bitmaps of equal size can be compared as a whole.
std::vector<Bgra> PixelsOf(TBitmap& bitmap) {
    std::vector<Bgra> pixels;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) pixels.push_back(GetPixel(bitmap, x, y));
    return pixels;
}

// Gives a visible style with a fixed font. Radius 2 and radiation 1 add 2 x 2 + 1 = 5 pixels in
// each direction, which the measuring test counts on.
void StyleForDrawing(LmTextRadiationEffect& effect) {
    effect.GetFont()->SetName(L"Tahoma");
    effect.GetFont()->SetHeight(-14);
    effect.GetFont()->SetColor(clWhite);
    effect.SetRadius(2);
    effect.SetRadiationX(1);
    effect.SetRadiationY(1);
}

TEST(LmOuterGlowTextEffectPainter, OffsetsShiftTheTextOnABitmapAndOnlyTheRectangleChanges) {
    const TRect rect{10, 6, 60, 26};
    LmTextRadiationEffect shiftedEffect(nullptr), plainEffect(nullptr);
    StyleForDrawing(shiftedEffect);
    StyleForDrawing(plainEffect);
    // The offset of 3 equals the distance between the tops of the two rectangles below, 6 and 9,
    // so both drawings put the letters in the same rows.
    shiftedEffect.SetOffsetY(3);

    auto shifted = MakeBitmap(70, 34, pf24bit, kBackground);
    shiftedEffect.GetPainter()->DrawText(shifted.get(), L"Hi", rect, kTopLeft, false);
    // The same text drawn unshifted at the moved rectangle: it agrees inside rect.
    auto moved = MakeBitmap(70, 34, pf24bit, kBackground);
    plainEffect.GetPainter()->DrawText(moved.get(), L"Hi", TRect{10, 9, 60, 29}, kTopLeft, false);

    int changed = 0;
    for (int y = 0; y < 34; ++y)
        for (int x = 0; x < 70; ++x) {
            const Bgra pixel = GetPixel(*shifted, x, y);
            // Inside the rectangle the two drawings must agree. Outside it the shifted one must be
            // untouched background, so moved text is cut off at the original rectangle instead of
            // spilling over.
            if (rect.Contains(TPoint{x, y})) {
                EXPECT_EQ(pixel, GetPixel(*moved, x, y)) << x << "," << y;
                if (!(pixel == kBackground)) ++changed;
            } else {
                EXPECT_EQ(pixel, kBackground) << "outside the rectangle " << x << "," << y;
            }
        }
    // Without this, two empty drawings would agree everywhere and pass.
    EXPECT_GT(changed, 20);
}

// The offsets take effect when drawing on a bitmap. Given a canvas, the painter draws at the
// rectangle as it stands, so a shift of 5 in both directions makes no difference.
TEST(LmOuterGlowTextEffectPainter, OnACanvasTheOffsetsAreNotApplied) {
    LmTextRadiationEffect shiftedEffect(nullptr), plainEffect(nullptr);
    StyleForDrawing(shiftedEffect);
    StyleForDrawing(plainEffect);
    shiftedEffect.SetOffsetX(5);
    shiftedEffect.SetOffsetY(5);
    auto shifted = MakeBitmap(60, 30, pf24bit, kBackground);
    auto plain = MakeBitmap(60, 30, pf24bit, kBackground);
    shiftedEffect.GetPainter()->DrawText(shifted->Canvas(), "Hi", TRect{0, 0, 60, 30}, kTopLeft, false);
    plainEffect.GetPainter()->DrawText(plain->Canvas(), "Hi", TRect{0, 0, 60, 30}, kTopLeft, false);
    EXPECT_EQ(PixelsOf(*shifted), PixelsOf(*plain));
    // Compares with an untouched background, to prove that text was drawn at all.
    EXPECT_NE(PixelsOf(*plain), PixelsOf(*MakeBitmap(60, 30, pf24bit, kBackground)));
}

TEST(LmOuterGlowTextEffectPainter, MeasuresInTheEffectsFontThroughTheGlowPaintersMeasuring) {
    LmTextRadiationEffect effect(nullptr);
    StyleForDrawing(effect);
    effect.GetFont()->SetHeight(-24);
    auto target = MakeBitmap(10, 10, pf24bit);
    target->Canvas()->Font()->SetHeight(-8);

    TCanvas* canvas = target->Canvas();
    TRect plain{0, 0, 0, 0};
    // Measures the plain text in the effect's own font first, so the expected size holds for
    // whatever font the system supplies.
    canvas->Font()->Assign(effect.GetFont());
    GetDefaultTextPainter()->CalcTextRect(canvas, L"Hi", plain, kTopLeft);
    // Puts the small font back, so the second measurement gets the right size only if the painter
    // selects the effect's font itself.
    canvas->Font()->SetHeight(-8);

    TRect measured{0, 0, 0, 0};
    effect.GetPainter()->CalcTextRect(canvas, L"Hi", measured, kTopLeft);
    EXPECT_EQ(measured, (TRect{0, 0, plain.Right + 5, plain.Bottom + 5})) << "2 x radius 2 plus radiation 1";
    // Measuring leaves a mark on the canvas. A caller that still needs its former font has to save
    // it beforehand.
    EXPECT_EQ(canvas->Font()->Height(), -24) << "the canvas keeps the effect's font";
}

TEST(LmOuterGlowTextEffectPainter, StaysUsableAfterReleaseAndDrawsInTheFontsCurrentColour) {
    LmTextRadiationEffect effect(nullptr);
    StyleForDrawing(effect);
    effect.SetRadius(0);
    TTextPainter* painter = effect.GetPainter();
    // The effect keeps its painter, and releasing it from outside does not end it. The pointer
    // stays good for the drawing below.
    painter->Release();
    // Set after the painter was fetched, so the red letters show that the colour is read at
    // drawing time and not stored beforehand.
    effect.GetFont()->SetColor(0x0000FF);
    auto target = MakeBitmap(40, 24, pf24bit);
    painter->DrawText(target.get(), L"H", TRect{0, 0, 40, 24}, kTopLeft, false);
    int red = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x) {
            const Bgra pixel = GetPixel(*target, x, y);
            // The colour is pure red, so green stays 0 even in smoothed edges. Any green would
            // mean that glow or another text colour got in.
            EXPECT_EQ(pixel.g, 0);
            if (pixel.r == 255) ++red;
        }
    EXPECT_GT(red, 5);
}

// ---- Control text effects ----

// The change events that fn causes on the outermost effect.
template <typename Effect>
int ChangesDuring(Effect& effect, const std::function<void()>& fn) {
    // The counter lives only during this call, which is why OnChange is taken off again before
    // returning. A handler that was set on the effect beforehand is lost.
    ChangeCounter changes;
    effect.OnChange = changes.Event();
    fn();
    effect.OnChange = nullptr;
    for (TObject* sender : changes.senders) EXPECT_EQ(sender, &effect) << "a change reaches us as our own";
    return changes.count;
}

TEST(LmButtonOuterGlowTextEffect, AStateOutside0To5DrawsWithRaisedAndCreatesNothing) {
    LmButtonOuterGlowTextEffect effect;
    // 7, -1 and 6 are outside the range, and 0 is Raised itself. All four yield Raised's painter
    // without an event, which shows that no state object was made.
    for (std::int32_t state : {7, -1, 6, 0}) {
        TTextPainter* painter = nullptr;
        EXPECT_EQ(ChangesDuring(effect, [&] { painter = effect.GetPainter(0, state); }), 0) << "state " << state;
        EXPECT_EQ(painter, effect.GetRaised()->GetPainter()) << "state " << state;
    }
    // Merely asking for the painter of a missing state makes that state and fires a change. Code
    // that draws can therefore set off its own change handler once.
    EXPECT_EQ(ChangesDuring(effect, [&] { effect.GetPainter(0, 2); }), 1) << "Hovered is made on first use";
    EXPECT_EQ(ChangesDuring(effect, [&] { effect.GetPainter(0, 2); }), 0) << "and kept";
}

// Sunken takes only the font over from Raised. Its glow starts at the defaults and its offset is 2
// in both directions, so the caption moves with the pressed button.
TEST(LmButtonOuterGlowTextEffect, SunkenStartsFromRaisedsFontShiftedByTwoWithDefaultGlow) {
    LmButtonOuterGlowTextEffect effect;
    LmTextRadiationEffect* raised = effect.GetRaised();
    raised->SetOpacity(100);
    raised->SetRadius(3);
    raised->SetSpread(40);
    raised->SetColor(0x112233);
    raised->SetRadiationX(2);
    raised->GetFont()->SetHeight(-19);
    raised->GetFont()->SetColor(0x445566);

    // State 1 is asked for only after Raised has been styled, because the font is copied at the
    // moment Sunken is made.
    TTextPainter* painter = effect.GetPainter(0, 1);
    LmTextRadiationEffect* sunken = effect.GetSunken();
    EXPECT_EQ(painter, sunken->GetPainter());
    EXPECT_EQ(sunken->GetOffsetX(), 2);
    EXPECT_EQ(sunken->GetOffsetY(), 2);
    EXPECT_EQ(sunken->GetOpacity(), 255);
    EXPECT_EQ(sunken->GetRadius(), 0u);
    EXPECT_EQ(sunken->GetSpread(), 0);
    EXPECT_EQ(sunken->GetColor(), 0x00BFFFFF);
    EXPECT_EQ(sunken->GetRadiationX(), 0);
    EXPECT_EQ(sunken->GetFont()->Height(), -19);
    EXPECT_EQ(sunken->GetFont()->Color(), 0x445566);
}

TEST(LmButtonOuterGlowTextEffect, DisabledIsACopyOfRaisedInGrayTextTakenWhenFirstAskedFor) {
    LmButtonOuterGlowTextEffect effect;
    effect.GetRaised()->SetOpacity(160);
    effect.GetRaised()->SetRadius(2);
    LmTextRadiationEffect* disabled = effect.GetDisabled();
    EXPECT_EQ(disabled->GetOpacity(), 160);
    EXPECT_EQ(disabled->GetRadius(), 2u);
    EXPECT_EQ(disabled->GetFont()->Color(), clGrayText);
    // Raised goes to 90 but Disabled keeps 160: the copy is taken once and does not follow later
    // changes.
    effect.GetRaised()->SetOpacity(90);
    EXPECT_EQ(effect.GetDisabled()->GetOpacity(), 160);
}

// Gives one system colour of the session another value for a while, and puts the
// old one back at the end, also when the test fails.
class ScopedSystemColour {
public:
    // The old colour is read before the body sets the new one. In the other order the destructor
    // would put back the test's colour.
    ScopedSystemColour(int index, COLORREF colour) : FIndex(index), FOld(GetSysColor(index)) {
        FSet = SetSysColors(1, &FIndex, &colour) != FALSE;
    }
    ~ScopedSystemColour() {
        // Restores only if the change went through, so a refused change leads to no second write
        // to the session's colours.
        if (FSet) SetSysColors(1, &FIndex, &FOld);
    }
    // A copy would restore the colour too, possibly while the first object still needs the changed
    // one.
    ScopedSystemColour(const ScopedSystemColour&) = delete;
    ScopedSystemColour& operator=(const ScopedSystemColour&) = delete;

private:
    int FIndex;
    COLORREF FOld;
    bool FSet = false;
};

TEST(LmButtonOuterGlowTextEffect, TheDisabledStyleDrawsItsLettersInTheSystemsGrayTextColour) {
    // The session's gray text may equal clGray; a colour of its own tells the two apart.
    const COLORREF gray = RGB(0xA0, 0x30, 0x70);
    const ScopedSystemColour grayTextForNow(COLOR_GRAYTEXT, gray);
    // If the session refuses the change, the pixel checks would look for a colour nobody draws, so
    // the test ends here.
    ASSERT_EQ(GetSysColor(COLOR_GRAYTEXT), gray) << "the session kept its gray text colour";
    LmButtonOuterGlowTextEffect effect;
    StyleForDrawing(*effect.GetRaised());
    effect.GetRaised()->SetRadius(0);
    // Green is put on Raised before Disabled exists. If the disabled copy kept Raised's font
    // colour, the letters would come out green.
    effect.GetRaised()->GetFont()->SetColor(0x00FF00);
    auto target = MakeBitmap(40, 24, pf24bit);
    effect.GetPainter(0, kDisabled)->DrawText(target.get(), L"H", TRect{0, 0, 40, 24}, kTopLeft, false);
    // COLORREF and Bgra order their channels differently, so the parts are taken out one by one
    // and put in as blue, green, red.
    const Bgra grayText{std::uint8_t(GetBValue(gray)), std::uint8_t(GetGValue(gray)), std::uint8_t(GetRValue(gray)), 0};
    int grayPixels = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x) {
            const Bgra pixel = GetPixel(*target, x, y);
            if (pixel == grayText) ++grayPixels;
            // The gray chosen has more red than green, 0xA0 against 0x30, so a pixel clearly
            // greener than red can come only from Raised's colour. The margin of 40 allows for
            // smoothing.
            EXPECT_FALSE(pixel.g > pixel.r + 40) << "Raised's green at " << x << "," << y;
        }
    EXPECT_GT(grayPixels, 5);
}

TEST(LmButtonOuterGlowTextEffect, CopiedStatesAreFullCopiesOfRaised) {
    LmButtonOuterGlowTextEffect effect;
    effect.GetRaised()->SetRadius(4);
    effect.GetRaised()->SetOffsetY(1);
    effect.GetRaised()->GetFont()->SetColor(0x00FF00);
    // These three take over the glow and the offset along with the font. Sunken, by contrast,
    // takes the font alone, and Disabled changes the colour.
    for (LmTextRadiationEffect* state : {effect.GetHovered(), effect.GetFocused(), effect.GetActive()}) {
        EXPECT_EQ(state->GetRadius(), 4u);
        EXPECT_EQ(state->GetOffsetY(), 1);
        EXPECT_EQ(state->GetFont()->Color(), 0x00FF00);
        EXPECT_NE(state, effect.GetRaised());
    }
}

TEST(LmButtonOuterGlowTextEffect, SettingAStateToItsOwnEffectDoesNothing) {
    LmButtonOuterGlowTextEffect effect;
    LmTextRadiationEffect* sunken = effect.GetSunken();
    EXPECT_EQ(ChangesDuring(effect, [&] { effect.SetSunken(sunken); }), 0);
    EXPECT_EQ(ChangesDuring(effect, [&] { effect.SetRaised(effect.GetRaised()); }), 0);
    // What null does depends on whether the state exists. While Hovered is missing it equals what
    // is stored, so nothing happens; once Hovered exists, null is a bad source and raises.
    EXPECT_EQ(ChangesDuring(effect, [&] { effect.SetHovered(nullptr); }), 0) << "null while Hovered is missing";
    effect.GetHovered();
    EXPECT_THROW(effect.SetHovered(nullptr), EConvertError);
}

TEST(LmButtonOuterGlowTextEffect, AssignCopiesEveryStateIntoTheDestinationsOwnObjects) {
    LmButtonOuterGlowTextEffect source, destination;
    source.GetRaised()->SetRadius(1);
    source.GetSunken()->SetRadius(2);
    source.GetActive()->SetRadius(6);
    // Kept to show that Assign fills the existing object. Pointers to a state fetched before the
    // copy remain valid after it.
    LmTextRadiationEffect* destinationRaised = destination.GetRaised();
    destination.Assign(&source);
    EXPECT_EQ(destination.GetRaised(), destinationRaised);
    EXPECT_EQ(destination.GetRaised()->GetRadius(), 1u);
    EXPECT_EQ(destination.GetSunken()->GetRadius(), 2u);
    // The source's Hovered was never asked for. The destination still gets radius 1, which is what
    // a fresh copy of the source's Raised would hold.
    EXPECT_EQ(destination.GetHovered()->GetRadius(), 1u);
    EXPECT_EQ(destination.GetActive()->GetRadius(), 6u);
}

TEST(LmRadioButtonOuterGlowTextEffect, GroupOneMakesCheckedAsACopyWithAllStatesOfBothSets) {
    LmRadioButtonOuterGlowTextEffect effect;
    // Set before Checked exists, because Checked takes over Unchecked's style when it is made.
    effect.GetUnchecked()->GetRaised()->SetRadius(3);
    // Checks only for more than 0, since making a whole set with its states may fire several
    // times. Here too the painter request does the making.
    EXPECT_GT(ChangesDuring(effect, [&] { effect.GetPainter(1, 0); }), 0);
    LmButtonOuterGlowTextEffect* checked = effect.GetChecked();
    EXPECT_NE(checked, effect.GetUnchecked());
    EXPECT_EQ(checked->GetRaised()->GetRadius(), 3u);
    // Every state of both sets exists now: asking for one changes nothing.
    for (LmButtonOuterGlowTextEffect* set : {effect.GetUnchecked(), checked})
        EXPECT_EQ(ChangesDuring(effect, [&] {
                      set->GetSunken();
                      set->GetHovered();
                      set->GetDisabled();
                      set->GetFocused();
                      set->GetActive();
                  }),
                  0);
    EXPECT_EQ(checked->GetSunken()->GetOffsetX(), 2);
}

TEST(LmRadioButtonOuterGlowTextEffect, GroupsOtherThanOneDrawFromUnchecked) {
    LmRadioButtonOuterGlowTextEffect effect;
    // Groups out of range count as unchecked. Even 2 does so here, as a radio button has no grayed
    // set.
    for (std::int32_t group : {0, 2, -1, 3})
        EXPECT_EQ(effect.GetPainter(group, 0), effect.GetUnchecked()->GetRaised()->GetPainter()) << group;
    EXPECT_EQ(effect.GetPainter(1, 0), effect.GetChecked()->GetRaised()->GetPainter());
}

TEST(LmRadioButtonOuterGlowTextEffect, SettingCheckedOnAFreshEffectMakesItThenCopiesTheArgument) {
    LmRadioButtonOuterGlowTextEffect effect;
    LmButtonOuterGlowTextEffect style;
    style.GetRaised()->SetColor(0x010203);
    effect.GetUnchecked()->GetRaised()->SetColor(0x0A0B0C);
    // Checked is missing at this point. It is made first and then overwritten by the argument's
    // style, so Unchecked keeps its own colour and the argument is not kept.
    effect.SetChecked(&style);
    EXPECT_EQ(effect.GetChecked()->GetRaised()->GetColor(), 0x010203);
    EXPECT_NE(effect.GetChecked(), &style);
    EXPECT_EQ(effect.GetUnchecked()->GetRaised()->GetColor(), 0x0A0B0C);
}

TEST(LmCheckBoxOuterGlowTextEffect, GroupTwoDrawsFromGrayedWhoseRaisedAloneIsGray) {
    LmCheckBoxOuterGlowTextEffect effect;
    // Both colours are set before Grayed is first asked for, since it copies them at that moment.
    // Afterwards only its Raised font turns gray, while Hovered keeps red.
    effect.GetUnchecked()->GetRaised()->GetFont()->SetColor(0x00FF00);
    effect.GetUnchecked()->GetHovered()->GetFont()->SetColor(0x0000FF);
    EXPECT_EQ(effect.GetPainter(2, 0), effect.GetGrayed()->GetRaised()->GetPainter());
    LmButtonOuterGlowTextEffect* grayed = effect.GetGrayed();
    EXPECT_EQ(grayed->GetRaised()->GetFont()->Color(), clGray);
    EXPECT_EQ(grayed->GetHovered()->GetFont()->Color(), 0x0000FF);
    EXPECT_EQ(effect.GetUnchecked()->GetRaised()->GetFont()->Color(), 0x00FF00);
    // Only 1 and 2 pick a set of their own. For other groups the hovered style of the unchecked
    // set is used.
    for (std::int32_t group : {0, -1, 3})
        EXPECT_EQ(effect.GetPainter(group, 2), effect.GetUnchecked()->GetHovered()->GetPainter()) << group;
    EXPECT_EQ(effect.GetPainter(1, 2), effect.GetChecked()->GetHovered()->GetPainter());
}

TEST(LmCheckBoxOuterGlowTextEffect, AChangeDeepInsideReachesTheOutermostEffectAsItsOwn) {
    LmCheckBoxOuterGlowTextEffect effect;
    // Fetched outside the counted part, so that making the grayed set does not count. The single
    // event also shows that its Sunken already existed.
    LmButtonOuterGlowTextEffect* grayed = effect.GetGrayed();
    EXPECT_EQ(ChangesDuring(effect, [&] { grayed->GetSunken()->SetRadius(5); }), 1);
}

TEST(LmCheckBoxOuterGlowTextEffect, AssignCopiesAllThreeSets) {
    LmCheckBoxOuterGlowTextEffect source, destination;
    source.GetUnchecked()->GetRaised()->SetRadius(1);
    source.GetChecked()->GetRaised()->SetRadius(2);
    source.GetGrayed()->GetRaised()->SetRadius(3);
    destination.Assign(&source);
    EXPECT_EQ(destination.GetUnchecked()->GetRaised()->GetRadius(), 1u);
    EXPECT_EQ(destination.GetChecked()->GetRaised()->GetRadius(), 2u);
    EXPECT_EQ(destination.GetGrayed()->GetRaised()->GetRadius(), 3u);
    LmRadioButtonOuterGlowTextEffect radio;
    // A check box's effect is no valid source for a radio button's, even though both hold an
    // unchecked and a checked set.
    EXPECT_THROW(radio.Assign(&source), EConvertError);
}

// ---- Appearances ----

// Records (Sender, index) of every appearance change.
struct IndexRecorder {
    std::vector<std::int32_t> indexes;
    std::vector<TObject*> senders;
    void Changed(TObject* sender, std::int32_t index) {
        senders.push_back(sender);
        indexes.push_back(index);
    }
    TAppearanceChangeEvent Event() { return TAppearanceChangeEvent(this, &IndexRecorder::Changed); }
};

// Maps a state number to its bitmap in the order Raised, Sunken, Hovered, Disabled, Focused,
// Active. The number must be 0 to 5, as it is not checked.
TBitmap* StateBitmap(LmButtonAppearance& appearance, int state) {
    TBitmap* const bitmaps[] = {appearance.GetRaised(),   appearance.GetSunken(), appearance.GetHovered(),
                                appearance.GetDisabled(), appearance.GetFocused(), appearance.GetActive()};
    return bitmaps[state];
}

void Load(LmButtonAppearance& appearance, std::initializer_list<int> states) {
    // Any size above 0 is enough for a state to count as loaded. The width of 4 is what later
    // tests look for in the copies.
    for (int state : states) StateBitmap(appearance, state)->SetSize(4, 3);
}

struct FallbackCase {
    const char* loaded;
    std::initializer_list<int> states;
    std::int32_t want[8];   // index for the states -1, 0, 1, 2, 3, 4, 5, 6
};
// An empty Sunken, Focused or Active goes to Hovered if that is loaded, otherwise to Raised. An
// empty Disabled goes straight to Raised: with Raised and Hovered loaded, state 3 gives 0 and not
// 2. With nothing loaded the answer is still 0, and that bitmap is empty.
const FallbackCase kFallbacks[] = {
    {"nothing", {}, {0, 0, 0, 0, 0, 0, 0, 0}},
    {"Raised", {0}, {0, 0, 0, 0, 0, 0, 0, 0}},
    {"Raised, Hovered", {0, 2}, {0, 0, 2, 2, 0, 2, 2, 0}},
    {"Raised, Sunken, Disabled", {0, 1, 3}, {0, 0, 1, 0, 3, 0, 0, 0}},
    {"Hovered", {2}, {0, 0, 2, 2, 0, 2, 2, 0}},
    {"all six", {0, 1, 2, 3, 4, 5}, {0, 0, 1, 2, 3, 4, 5, 0}},
};

TEST(LmButtonAppearance, EmptyStatesFallBackThroughHoveredToRaised) {
    for (const FallbackCase& c : kFallbacks) {
        LmButtonAppearance appearance(nullptr);
        Load(appearance, c.states);
        for (std::int32_t state = -1; state <= 6; ++state) {
            // -7 is no index that can be returned, so an index left unset would be noticed.
            std::int32_t index = -7;
            TBitmap* bitmap = appearance.GetBitmap(0, state, index);
            // The table begins at state -1, hence the shift by one.
            const std::int32_t want = c.want[state + 1];
            EXPECT_EQ(index, want) << c.loaded << ", state " << state;
            EXPECT_EQ(bitmap, StateBitmap(appearance, want)) << c.loaded << ", state " << state;
        }
    }
}

TEST(LmButtonAppearance, LoadingIntoAStateBitmapReportsItsIndex) {
    IndexRecorder changes;
    LmButtonAppearance appearance(changes.Event());
    appearance.GetDisabled()->SetSize(2, 2);
    // A change of format reports as well, even though this bitmap is still empty.
    appearance.GetRaised()->SetPixelFormat(pf32bit);
    EXPECT_EQ(changes.indexes, (std::vector<std::int32_t>{3, 0}));
    EXPECT_EQ(changes.senders, (std::vector<TObject*>{&appearance, &appearance}));
}

TEST(LmButtonAppearance, ASetterCopiesTheBitmapAndReportsTwice) {
    IndexRecorder changes;
    LmButtonAppearance appearance(changes.Event());
    auto picture = MakeBitmap(5, 2, pf32bit, Bgra{1, 2, 3, 4});
    appearance.SetActive(picture.get());
    // One write brings the same index twice, so a listener must cope with repeated reports.
    EXPECT_EQ(changes.indexes, (std::vector<std::int32_t>{5, 5}));
    EXPECT_EQ(appearance.GetActive()->Width(), 5);
    EXPECT_NE(appearance.GetActive(), picture.get());
    EXPECT_EQ(GetPixel(*appearance.GetActive(), 4, 1), (Bgra{1, 2, 3, 4}));
    EXPECT_TRUE(appearance.GetFocused()->Empty());
    // Null is allowed here and empties the state, unlike the text effects, which raise on null
    // once the state exists.
    appearance.SetActive(nullptr);
    EXPECT_TRUE(appearance.GetActive()->Empty());
}

TEST(LmRadioButtonAppearance, GroupOneDrawsFromCheckedUnlessItIsEmpty) {
    struct Case {
        const char* what;
        bool checkedLoaded;
        std::int32_t group, state, want;
    };
    // A picture from the checked set gets 6 added, so its Hovered is 2 + 6 = 8. If the checked set
    // is empty, the unchecked one answers with its plain index; its Sunken is empty as well and
    // falls back to Hovered, giving 2.
    const Case cases[] = {
        {"checked hovered", true, 1, 2, 8},     {"unchecked hovered", true, 0, 2, 2},
        {"checked, state 6", true, 1, 6, 6},    {"group 2", true, 2, 2, 2},
        {"empty checked set", false, 1, 2, 2},  {"empty checked set, sunken", false, 1, 1, 2},
        {"checked sunken falls back", true, 1, 1, 8},
    };
    for (const Case& c : cases) {
        LmRadioButtonAppearance appearance(nullptr);
        Load(*appearance.GetUnchecked(), {0, 2});
        if (c.checkedLoaded) Load(*appearance.GetChecked(), {0, 2});
        std::int32_t index = -7;
        TBitmap* bitmap = appearance.GetBitmap(c.group, c.state, index);
        EXPECT_EQ(index, c.want) << c.what;
        // The expected index tells the set and the state: 8 is 6 or more, so the checked set, and
        // 8 % 6 = 2 is Hovered.
        LmButtonAppearance* set = c.want >= 6 ? appearance.GetChecked() : appearance.GetUnchecked();
        EXPECT_EQ(bitmap, StateBitmap(*set, c.want % 6)) << c.what;
    }
}

TEST(LmCheckBoxAppearance, GrayedIsDrawnFromTheUncheckedSetWithIndexes0To5) {
    LmCheckBoxAppearance appearance(nullptr);
    Load(*appearance.GetUnchecked(), {0, 2});
    Load(*appearance.GetChecked(), {0, 2});
    // The gray set is loaded completely, so that its never being drawn cannot be put down to empty
    // bitmaps.
    Load(*appearance.GetGray(), {0, 1, 2, 3, 4, 5});
    for (std::int32_t group : {2, 0, -1, 3}) {
        std::int32_t index = -7;
        EXPECT_EQ(appearance.GetBitmap(group, 2, index), appearance.GetUnchecked()->GetHovered()) << group;
        EXPECT_EQ(index, 2) << group;
    }
    std::int32_t index = -7;
    EXPECT_EQ(appearance.GetBitmap(1, 2, index), appearance.GetChecked()->GetHovered());
    EXPECT_EQ(index, 8);
}

TEST(LmCheckBoxAppearance, EachSetReportsItsChangesWithItsOwnIndexes) {
    IndexRecorder changes;
    LmCheckBoxAppearance appearance(changes.Event());
    appearance.GetUnchecked()->GetSunken()->SetSize(1, 1);
    appearance.GetChecked()->GetHovered()->SetSize(1, 1);
    appearance.GetGray()->GetActive()->SetSize(1, 1);
    // The sets start at 0, 6 and 12: Sunken of the first is 1, Hovered of the second 6 + 2 = 8,
    // and Active of the third 12 + 5 = 17. The gray set reports changes although GetBitmap does
    // not draw from it.
    EXPECT_EQ(changes.indexes, (std::vector<std::int32_t>{1, 8, 17}));
    EXPECT_EQ(changes.senders, (std::vector<TObject*>(3, &appearance)));
}

TEST(LmRadioButtonAppearance, WritingCheckedCopiesIntoTheCheckedSetOnly) {
    IndexRecorder changes;
    LmRadioButtonAppearance appearance(changes.Event());
    LmButtonAppearance pictures(nullptr);
    Load(pictures, {0, 2});
    // Remembered to show that the write fills the existing set and does not take over the caller's
    // object.
    LmButtonAppearance* checked = appearance.GetChecked();
    appearance.SetChecked(&pictures);
    EXPECT_EQ(appearance.GetChecked(), checked);
    EXPECT_EQ(appearance.GetChecked()->GetHovered()->Width(), 4);
    EXPECT_TRUE(appearance.GetUnchecked()->GetRaised()->Empty());
    // Only two of the six source bitmaps are loaded, but the empty ones are copied and reported
    // too, in ascending order.
    EXPECT_EQ(changes.indexes, (std::vector<std::int32_t>{6, 7, 8, 9, 10, 11})) << "every copied state reports";
}

TEST(LmRadioButtonAppearance, AssignKeepsEachSidesOwnSets) {
    IndexRecorder changes;
    auto source = std::make_unique<LmRadioButtonAppearance>(nullptr);
    auto destination = std::make_unique<LmRadioButtonAppearance>(changes.Event());
    Load(*source->GetUnchecked(), {0});
    Load(*source->GetChecked(), {3});
    LmButtonAppearance* unchecked = destination->GetUnchecked();
    destination->Assign(source.get());
    EXPECT_EQ(destination->GetUnchecked(), unchecked);
    EXPECT_NE(destination->GetChecked(), source->GetChecked());
    EXPECT_EQ(destination->GetChecked()->GetDisabled()->Width(), 4);
    // Both sets report, the unchecked one first, although the source has only one bitmap loaded in
    // each.
    EXPECT_EQ(changes.indexes, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // Destroys the source before the last look at the destination, so a bitmap that was shared and
    // not copied would no longer be there.
    source.reset();
    EXPECT_EQ(destination->GetUnchecked()->GetRaised()->Width(), 4);
}

// A single set and a check box's group of sets do not convert into each other in either direction.
TEST(LmButtonAppearance, AssignIntoAnotherClassRaises) {
    LmButtonAppearance appearance(nullptr);
    LmCheckBoxAppearance checkBox(nullptr);
    EXPECT_THROW(checkBox.Assign(&appearance), EConvertError);
    EXPECT_THROW(appearance.Assign(&checkBox), EConvertError);
}

}  // namespace
