// The control makers with real windows and PNG skins written for each test: which
// file goes into which state bitmap, sizes, caption styles, hint rules, label
// placement, and a missing skin file.
#include "factory.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Forms.h"
#include "KWUITool.h"
#include "PngTestWriter.h"
#include "TempFolder.h"
#include "Vyrcombobox.h"
#include "WindowTesting.h"

using namespace lm;
using namespace wintest;

namespace {

// The equality operator lets EXPECT_EQ compare colours and the stream operator below lets it print
// them. Alpha is left out, as the skins are fully opaque.
struct Rgb {
    std::uint8_t r, g, b;
    friend bool operator==(const Rgb& x, const Rgb& y) { return x.r == y.r && x.g == y.g && x.b == y.b; }
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "rgb(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

// A distinct colour and size for each skin file of a control, so that every state
// bitmap tells which file it came from.
Rgb ColorOf(int file) { return Rgb{std::uint8_t(30 + 25 * file), std::uint8_t(200 - 20 * file), std::uint8_t(7 * file)}; }
// File 0 is 30 by 16 and file 7, the last one of a check box, 44 by 23 with the colour 205, 60,
// 49. The colour formula stays within a byte up to file 9, where red reaches 255.
int WidthOf(int file) { return 30 + 2 * file; }
int HeightOf(int file) { return 16 + file; }

Rgb ColorAt(TBitmap* bitmap, int x, int y) {
    // A pixel takes four bytes in the order blue, green, red, alpha, so red is read from index 2.
    // The bitmap must be 32-bit.
    const auto* pixel = static_cast<const std::uint8_t*>(bitmap->ScanLine(y)) + x * 4;
    return Rgb{pixel[2], pixel[1], pixel[0]};
}

class TTestForm : public TForm {
public:
    explicit TTestForm(TComponent* owner) : TForm(owner) {
        SetBorderStyle(bsNone);
        SetBounds(100, 100, 300, 200);
    }
};

// Told when a component it watches is freed.
class TFreeWatch : public TComponent {
public:
    // Has no owner, so it can live on the stack of the test.
    TFreeWatch() : TComponent(nullptr) {}
    std::vector<TComponent*> freed;

protected:
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        // The component may be gone by the time the list is read, so its address is kept only for
        // comparison.
        if (operation == TOperation::opRemove) freed.push_back(component);
    }
};

// Gives a test a visible form, a background bitmap and a folder of skins. The makers put their
// controls on the form, which owns them, so a test frees none of them itself except for the key
// box.
class FactoryTest : public ::testing::Test {
public:   // the tables below make controls through the fixture
    void SetUp() override {
        // An old form goes at this assignment, before the background below is replaced, which
        // matters when a test calls SetUp again.
        form = std::make_unique<TTestForm>(nullptr);
        form->Show();
        background = std::make_unique<TBitmap>();
        background->SetPixelFormat(pf32bit);
        background->SetSize(300, 200);
        Pump(10);
    }
    void TearDown() override {
        // The controls keep the plain background pointer they were given, so the form has to go
        // first. Left to the members' own destruction, the background would go before the form.
        form.reset();
        Pump(10);
    }

    // A fully opaque PNG of one colour.
    UnicodeString SkinFile(int file) {
        pngtest::TestImage image;
        image.width = std::uint32_t(WidthOf(file));
        image.height = std::uint32_t(HeightOf(file));
        // Colour type 6 is RGB with alpha, so a pixel takes four samples; file 0 has 480 pixels
        // and 1920 samples.
        image.colorType = 6;
        const Rgb c = ColorOf(file);
        for (std::uint32_t i = 0; i < image.width * image.height; ++i)
            image.samples.insert(image.samples.end(), {c.r, c.g, c.b, 255});
        return folder.Write(L"skin" + IntToStr(file) + L".png", pngtest::EncodePng(image));
    }
    // N is the number of files the maker expects: 4 for a button, 8 for a check box, 6 for a radio
    // button. The position in the array decides the state, and it is also the number that ColorOf
    // and WidthOf use.
    template <std::size_t N>
    std::array<UnicodeString, N> SkinFiles() {
        std::array<UnicodeString, N> paths;
        for (std::size_t i = 0; i < N; ++i) paths[i] = SkinFile(int(i));
        return paths;
    }

    testfiles::TempFolder folder;
    std::unique_ptr<TTestForm> form;
    std::unique_ptr<TBitmap> background;
    CommonFuncHelper& helper = CommonFuncHelper::GetInstance();
};

struct StateSource {
    const char* state;
    std::function<TBitmap*()> bitmap;
    int file;
};

void ExpectStatesFromFiles(const std::vector<StateSource>& sources) {
    for (const StateSource& source : sources) {
        TBitmap* bitmap = source.bitmap();
        // Stops here on a wrong size, before ColorAt reads a pixel that an empty bitmap would not
        // have. The return leaves only this helper, and the calling test goes on.
        ASSERT_EQ(bitmap->Width(), WidthOf(source.file)) << source.state;
        EXPECT_EQ(bitmap->Height(), HeightOf(source.file)) << source.state;
        EXPECT_EQ(ColorAt(bitmap, 1, 1), ColorOf(source.file)) << source.state;
    }
}

// ---- Which file goes where --------------------------------------------------------

TEST_F(FactoryTest, ButtonTakesRaisedSunkenHoveredDisabledInThatOrderAndTheRaisedSize) {
    LmButton* button = nullptr;
    helper.CreateButton(form.get(), background.get(), button, 12, 34, SkinFiles<4>(), L"OK", std::nullopt);
    ASSERT_NE(button, nullptr);
    LmButtonAppearance* a = button->Appearance();
    ExpectStatesFromFiles({{"raised", [&] { return a->GetRaised(); }, 0},
                           {"sunken", [&] { return a->GetSunken(); }, 1},
                           {"hovered", [&] { return a->GetHovered(); }, 2},
                           {"disabled", [&] { return a->GetDisabled(); }, 3}});
    // The size comes from the raised file alone: 30 by 16 placed at 12, 34 gives the right edge 42
    // and the bottom edge 50.
    EXPECT_EQ(button->BoundsRect(), Rect(12, 34, 12 + WidthOf(0), 34 + HeightOf(0)));
    EXPECT_EQ(button->Parent(), form.get());
    EXPECT_TRUE(button->Visible());
    EXPECT_EQ(button->InputBkgnd(), background.get());
}

TEST_F(FactoryTest, CheckBoxTakesHoveredBeforeSunkenInBothSets) {
    LmCheckBox* box = nullptr;
    KWUITool::GetInstance().CreateCheckBox(form.get(), background.get(), box, 5, 6, SkinFiles<8>(), L"Show",
                                           std::nullopt);
    ASSERT_NE(box, nullptr);
    LmButtonAppearance* off = box->Appearance()->GetUnchecked();
    LmButtonAppearance* on = box->Appearance()->GetChecked();
    // Files 1 and 2 are hovered and sunken here, while for a button they are sunken and hovered.
    // Mixing the two orders would still load without an error, and only the colours and sizes show
    // it.
    ExpectStatesFromFiles({{"unchecked raised", [&] { return off->GetRaised(); }, 0},
                           {"unchecked hovered", [&] { return off->GetHovered(); }, 1},
                           {"unchecked sunken", [&] { return off->GetSunken(); }, 2},
                           {"unchecked disabled", [&] { return off->GetDisabled(); }, 3},
                           {"checked raised", [&] { return on->GetRaised(); }, 4},
                           {"checked hovered", [&] { return on->GetHovered(); }, 5},
                           {"checked sunken", [&] { return on->GetSunken(); }, 6},
                           {"checked disabled", [&] { return on->GetDisabled(); }, 7}});
    EXPECT_EQ(box->BoundsRect(), Rect(5, 6, 5 + WidthOf(0), 6 + HeightOf(0)));
    EXPECT_EQ(box->InputBkgnd(), background.get());
}

TEST_F(FactoryTest, RadioButtonShowsOneImageWhenHoveredAndWhenPressed) {
    LmRadioButton* tab = nullptr;
    helper.CreateRadioButton(form.get(), background.get(), tab, 0, 0, SkinFiles<6>(), L"About", std::nullopt, 3);
    ASSERT_NE(tab, nullptr);
    LmButtonAppearance* off = tab->Appearance()->GetUnchecked();
    LmButtonAppearance* on = tab->Appearance()->GetChecked();
    // Six files serve eight states: file 1 is both hovered and sunken while unchecked, file 3
    // while checked. The disabled pictures come last, at 4 and 5, and not at the end of each set
    // as for a check box.
    ExpectStatesFromFiles({{"unchecked raised", [&] { return off->GetRaised(); }, 0},
                           {"unchecked hovered", [&] { return off->GetHovered(); }, 1},
                           {"unchecked sunken", [&] { return off->GetSunken(); }, 1},
                           {"checked raised", [&] { return on->GetRaised(); }, 2},
                           {"checked hovered", [&] { return on->GetHovered(); }, 3},
                           {"checked sunken", [&] { return on->GetSunken(); }, 3},
                           {"unchecked disabled", [&] { return off->GetDisabled(); }, 4},
                           {"checked disabled", [&] { return on->GetDisabled(); }, 5}});
    EXPECT_EQ(tab->GroupIndex(), 3);
    EXPECT_EQ(tab->Width(), WidthOf(0));
    EXPECT_EQ(tab->InputBkgnd(), background.get());
}

TEST_F(FactoryTest, ButtonFromOnlyARaisedFileShowsItInEveryState) {
    LmButton* button = nullptr;
    // An empty path means that no file is given for the state, so nothing is opened for it.
    helper.CreateButton(form.get(), background.get(), button, 10, 10, {SkinFile(0), L"", L"", L""}, std::nullopt,
                        std::nullopt);
    EXPECT_EQ(button->Width(), WidthOf(0));
    EXPECT_EQ(button->Height(), HeightOf(0));
    for (std::int32_t state = 0; state < LmButtonAppearance::kStateCount; ++state) {
        std::int32_t index = -1;
        TBitmap* shown = button->Appearance()->GetBitmap(0, state, index);
        // Compares pointers, not pixels: an unset state must hand out the raised bitmap itself.
        EXPECT_EQ(shown, button->Appearance()->GetRaised()) << "state " << state;
    }
    // Also looks at what the window really draws: disabled has no picture of its own here, so the
    // pixel must have the raised colour. Pump lets the repaint happen first.
    button->SetEnabled(false);
    Pump(20);
    const COLORREF disabled = ShownPixel(button->Handle(), 2, 2);
    EXPECT_EQ((Rgb{std::uint8_t(Red(disabled)), std::uint8_t(Green(disabled)), std::uint8_t(Blue(disabled))}),
              ColorOf(0));
}

TEST_F(FactoryTest, ImageTakesThePictureSizeAtItsPlace) {
    LmImage* image = nullptr;
    helper.CreateImage(form.get(), image, SkinFile(2), 40, 50);
    ASSERT_NE(image, nullptr);
    // File 2 is 34 by 18, so the image reaches from 40, 50 to 74, 68.
    EXPECT_EQ(image->BoundsRect(), Rect(40, 50, 40 + WidthOf(2), 50 + HeightOf(2)));
    EXPECT_EQ(image->Parent(), form.get());
    EXPECT_EQ(ColorAt(image->Picture()->Bitmap(), 0, 0), ColorOf(2));
}

// ---- Caption styles and hints -----------------------------------------------------

void ExpectFont(TFont* font, TColor color, const char* what) {
    // All the colours passed in are greys, so the order of red and blue in a TColor makes no
    // difference here.
    EXPECT_EQ(font->Name(), L"Verdana") << what;
    EXPECT_EQ(font->Height(), 15) << what;
    EXPECT_EQ(font->Color(), color) << what;
}

TEST_F(FactoryTest, ButtonCaptionStylesStartFromTheVerdanaFont) {
    LmButton* button = nullptr;
    helper.CreateButton(form.get(), background.get(), button, 0, 0, SkinFiles<4>(), L"Apply", std::nullopt);
    LmButtonOuterGlowTextEffect* effect = button->TextEffect();
    ExpectFont(button->Font(), 0xBBBBBB, "control");
    ExpectFont(effect->GetRaised()->GetFont(), 0xBBBBBB, "raised");
    ExpectFont(effect->GetHovered()->GetFont(), 0xFFFFFF, "hovered");
    ExpectFont(effect->GetDisabled()->GetFont(), 0x474747, "disabled");
    ExpectFont(effect->GetSunken()->GetFont(), 0x8A8A8A, "sunken");
    // Not set by the maker: made on first use from the Verdana raised style.
    ExpectFont(effect->GetFocused()->GetFont(), 0xBBBBBB, "focused");
    ExpectFont(effect->GetActive()->GetFont(), 0xBBBBBB, "active");
    EXPECT_EQ(effect->GetHovered()->GetOpacity(), 160);
    EXPECT_EQ(effect->GetHovered()->GetRadius(), 0u);
    EXPECT_EQ(effect->GetSunken()->GetOffsetX(), 1);
    EXPECT_EQ(effect->GetSunken()->GetOffsetY(), 1);
    EXPECT_EQ(button->Caption(), L"Apply");
}

TEST_F(FactoryTest, CheckBoxAndRadioButtonCaptionsAreLightVerdana) {
    LmCheckBox* box = nullptr;
    helper.CreateCheckBox(form.get(), background.get(), box, 0, 0, SkinFiles<8>(), L"Show", std::nullopt);
    ExpectFont(box->Font(), 0xD2D2D2, "check box");
    ExpectFont(box->TextEffect()->GetUnchecked()->GetRaised()->GetFont(), 0xD2D2D2, "check box raised");
    ExpectFont(box->TextEffect()->GetUnchecked()->GetDisabled()->GetFont(), 0x474747, "check box disabled");
    LmRadioButton* tab = nullptr;
    helper.CreateRadioButton(form.get(), background.get(), tab, 0, 40, SkinFiles<6>(), L"Tab", std::nullopt, 1);
    ExpectFont(tab->Font(), 0xD2D2D2, "radio button");
    ExpectFont(tab->TextEffect()->GetUnchecked()->GetRaised()->GetFont(), 0xD2D2D2, "radio raised");
}

// A missing text and an empty one are different inputs, which is why both fields are optional:
// with no value ShowHint stays off, while an empty string turns it on although there is nothing to
// show.
struct HintCase {
    const char* name;
    TOptionalText caption;
    TOptionalText hint;
    UnicodeString wantCaption;
    UnicodeString wantHint;
    bool wantShowHint;
};

TEST_F(FactoryTest, AnAbsentHintIsNotAppliedAndAnEmptyOneSwitchesShowHintOn) {
    const HintCase cases[] = {
        {"absent", std::nullopt, std::nullopt, L"", L"", false},
        {"empty", UnicodeString(), UnicodeString(), L"", L"", true},
        {"text", UnicodeString(L"Default"), UnicodeString(L"Restore the keys"), L"Default", L"Restore the keys", true},
    };
    for (const HintCase& c : cases) {
        // The controls of earlier rows stay on the form, which frees them at the end, so a row
        // checks only the three it has just made.
        LmButton* button = nullptr;
        helper.CreateButton(form.get(), background.get(), button, 0, 0, SkinFiles<4>(), c.caption, c.hint);
        LmCheckBox* box = nullptr;
        helper.CreateCheckBox(form.get(), background.get(), box, 0, 40, SkinFiles<8>(), c.caption, c.hint);
        LmRadioButton* tab = nullptr;
        helper.CreateRadioButton(form.get(), background.get(), tab, 0, 80, SkinFiles<6>(), c.caption, c.hint, 0);
        for (TControl* control : std::vector<TControl*>{button, box, tab}) {
            EXPECT_EQ(control->Caption(), c.wantCaption) << c.name;
            EXPECT_EQ(control->Hint(), c.wantHint) << c.name;
            EXPECT_EQ(control->ShowHint(), c.wantShowHint) << c.name;
        }
    }
}

// ---- Labels -----------------------------------------------------------------------

TEST_F(FactoryTest, PlainLabelIsHiddenUntilShownAndFollowsItsCaption) {
    TLabel* label = helper.CreateLabel(form.get());
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->Visible());
    EXPECT_EQ(label->AutoSize(), true);
    EXPECT_EQ(label->Owner(), form.get());
    EXPECT_EQ(label->Parent(), form.get());
    EXPECT_TRUE(label->Transparent());
    ExpectFont(label->Font(), 0xD2D2D2, "label");
    // Measured with an empty caption, so the growth below shows that the label resizes itself to
    // its text.
    const int emptyWidth = label->Width();
    label->SetCaption(L"Keyboard switch");
    EXPECT_GT(label->Width(), emptyWidth);
    EXPECT_FALSE(label->Visible());
}

TEST_F(FactoryTest, LabelBesideAnAnchorSitsFivePixelsToItsRight) {
    TLabel* anchor = helper.CreateLabel(form.get());
    // With automatic sizing the empty caption would decide the anchor's width, and the 17 needed
    // for the sum below would be lost.
    anchor->SetAutoSize(false);
    anchor->SetBounds(44, 154, 17, 15);
    const struct {
        UnicodeString hint;
        bool wantShowHint;
    } cases[] = {{L"", false}, {L"The display key", true}};
    for (const auto& c : cases) {
        TLabel* label = nullptr;
        KWUITool::GetInstance().CreateLabel(form.get(), anchor, label, L"Ctrl", c.hint);
        ASSERT_NE(label, nullptr);
        // Left 44 plus width 17 plus the gap of 5.
        EXPECT_EQ(label->Left(), 66);
        EXPECT_EQ(label->Top(), 154);
        EXPECT_TRUE(label->Visible());
        EXPECT_EQ(label->Caption(), L"Ctrl");
        EXPECT_EQ(label->Font()->Height(), 18);
        EXPECT_EQ(label->EllipsisPosition(), epEndEllipsis);
        EXPECT_EQ(label->Hint(), c.hint);
        // An empty hint leaves ShowHint off here, unlike the button makers, where an empty
        // optional text turns it on.
        EXPECT_EQ(label->ShowHint(), c.wantShowHint) << WideToUtf8(c.hint);
    }
}

// ---- Key boxes -------------------------------------------------------------------

TEST_F(FactoryTest, ComboBoxIsPlacedShownOnTheOwnerWithTheListInTheTextFont) {
    const int before = form->ComponentCount();
    // The box belongs to the caller although its parts are owned by the form. If a check ends the
    // test early, the unique_ptr still frees it before TearDown frees the form.
    std::unique_ptr<VyrComboBoxRegular> box(KWUITool::GetInstance().CreateComboBox(
        form.get(), background.get(), 60, 70, 120, DRAVO_RESOURCE_DIR L"combobox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->EditImage()->Left(), 60);
    EXPECT_EQ(box->EditImage()->Top(), 70);
    for (TControl* part : std::vector<TControl*>{box->EditImage(), box->DropButton(), box->TextLabel()}) {
        EXPECT_EQ(part->Parent(), form.get());
        EXPECT_EQ(part->Owner(), form.get());
        EXPECT_TRUE(part->Visible());
    }
    EXPECT_FALSE(box->Panel()->Visible());
    EXPECT_EQ(box->List()->Height(), 120);
    EXPECT_EQ(box->DropButton()->InputBkgnd(), background.get());
    EXPECT_EQ(box->List()->Font()->Name(), box->TextLabel()->Font()->Name());
    EXPECT_EQ(box->List()->Font()->Height(), box->TextLabel()->Font()->Height());
    box.reset();   // the caller's, freed before the owner
    // Equal counts show that the box took its parts off the form when it was freed.
    EXPECT_EQ(form->ComponentCount(), before);
}

// The half-built box is not handed back, so it goes at once with the parts it made.
TEST_F(FactoryTest, ComboBoxFromAMissingSkinFolderRaisesAndLeavesNoPartsBehind) {
    const int before = form->ComponentCount();
    EXPECT_THROW(KWUITool::GetInstance().CreateComboBox(form.get(), background.get(), 0, 0, 100,
                                                        folder.Path(L"no such skins")),
                 EFOpenError);
    // The maker raised before it returned, so the test has no pointer to free, and any part left
    // behind would still be counted here.
    EXPECT_EQ(form->ComponentCount(), before);
}

// ---- A skin file that cannot be opened -------------------------------------------

struct MissingFileCase {
    const char* kind;
    // Takes the fixture as an argument, calls the maker with one bad path and returns the pointer
    // it stored before raising.
    std::function<TControl*(FactoryTest&, const UnicodeString& missing)> make;
};

TEST_F(FactoryTest, MissingSkinFileRaisesWithTheControlStoredAndOwned) {
    const MissingFileCase cases[] = {
        {"button",
         [](FactoryTest& t, const UnicodeString& missing) -> TControl* {
             LmButton* button = nullptr;
             auto files = t.SkinFiles<4>();
             // The missing file is the third of four here, the first for the check box and the
             // last for the radio button, so the rule is tested before, between and after
             // successful loads.
             files[2] = missing;
             EXPECT_THROW(t.helper.CreateButton(t.form.get(), t.background.get(), button, 0, 0, files, L"x", L"y"),
                          EFOpenError);
             return button;
         }},
        {"check box",
         [](FactoryTest& t, const UnicodeString& missing) -> TControl* {
             LmCheckBox* box = nullptr;
             auto files = t.SkinFiles<8>();
             files[0] = missing;
             EXPECT_THROW(t.helper.CreateCheckBox(t.form.get(), t.background.get(), box, 0, 0, files, L"x", L"y"),
                          EFOpenError);
             return box;
         }},
        {"radio button",
         [](FactoryTest& t, const UnicodeString& missing) -> TControl* {
             LmRadioButton* tab = nullptr;
             auto files = t.SkinFiles<6>();
             files[5] = missing;
             EXPECT_THROW(
                 t.helper.CreateRadioButton(t.form.get(), t.background.get(), tab, 0, 0, files, L"x", L"y", 1),
                 EFOpenError);
             return tab;
         }},
        {"image",
         [](FactoryTest& t, const UnicodeString& missing) -> TControl* {
             LmImage* image = nullptr;
             EXPECT_THROW(t.helper.CreateImage(t.form.get(), image, missing, 0, 0), EFOpenError);
             return image;
         }},
    };
    for (const MissingFileCase& c : cases) {
        SetUp();   // a form of its own for each kind, freed below
        // Nothing creates this file, so opening it raises EFOpenError inside the maker.
        TControl* control = c.make(*this, folder.Path(L"no such skin.png"));
        ASSERT_NE(control, nullptr) << c.kind;
        EXPECT_EQ(control->Owner(), form.get()) << c.kind;
        EXPECT_EQ(control->Parent(), form.get()) << c.kind;
        // Made inside the loop so that its list starts empty, and declared before the form is
        // reset so that it is alive to be told.
        TFreeWatch watch;
        control->FreeNotification(&watch);
        form.reset();
        // Exactly one entry is expected: the form owned the control despite the failed load and
        // freed it once.
        EXPECT_EQ(watch.freed, std::vector<TComponent*>{control}) << c.kind;
    }
}

}  // namespace
