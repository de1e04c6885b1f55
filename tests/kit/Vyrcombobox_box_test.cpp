// The key box with its regular skin on a real form: opening, hot tracking, the
// choice and its OnChange, out-of-range indexes, disabling and placement.
#include "Vyrcombobox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Forms.h"
#include "WindowTesting.h"

using namespace lm;
using namespace wintest;

namespace {

// The skin folder of the source tree as a Windows path.
UnicodeString SkinFolder() {
    // Wine maps drive Z: to the root of the host's file system. A path such as /a/combobox
    // therefore becomes Z:\a\combobox.
    UnicodeString path = L"Z:";
    for (const char* c = DRAVO_RESOURCE_DIR "combobox"; *c; ++c) path += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
    return path;   // Initialize adds the trailing backslash
}

const wchar_t* const kKeys[] = {L"F1", L"F2", L"F3", L"F4", L"F5", L"F6"};
// Must agree with the length of kKeys: it also serves as the first index past the items in the
// out-of-range test.
constexpr int kKeyCount = 6;

struct ChangeCounter {
    int changes = 0;
    int dropDowns = 0;
    void Changed(TObject*) { ++changes; }
    void DroppedDown(TObject*) { ++dropDowns; }
};

class KeyBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBorderStyle(bsNone);
        form->SetBounds(100, 100, 260, 200);
        form->SetColor(0x303030);
        form->Show();
        // As the program's factory sets a key box up.
        box = std::make_unique<VyrComboBoxRegular>();
        box->Initialize(form.get(), SkinFolder());
        // The list is 88 high and the panel adds 2 above and 2 below, which makes the 92 that the
        // tests wait for.
        box->SetDropDownHeight(88);
        box->SetLeft(10);
        box->SetTop(10);
        box->SetParent(form.get());
        box->SetVisible(true);
        for (const wchar_t* key : kKeys) box->GetItems()->Add(key);
        // The handlers are attached after the items are added, so filling the list cannot count as
        // a change.
        box->OnChange = TNotifyEvent(&counter, &ChangeCounter::Changed);
        box->OnDropDown = TNotifyEvent(&counter, &ChangeCounter::DroppedDown);
        Pump(20);
    }
    void TearDown() override {
        box.reset();   // before its owner
        form.reset();
        Pump(10);
    }

    HWND ListWindow() { return box->List()->Handle(); }
    // The middle of an item's row, in the list's client coordinates.
    TPoint ItemPoint(int index) {
        const TRect r = box->List()->ItemRect(index);
        // The middle of the row keeps the point clear of the borders between neighbouring rows.
        return Point(r.Left + 10, (r.Top + r.Bottom) / 2);
    }
    // The press starts the opening, which handles further messages while the panel grows. Being
    // visible is therefore not enough: the wait lasts until the panel has its full 92, or fails
    // after a second. The ASSERT leaves only this helper, not the calling test.
    void Open() {
        PostMessageW(box->DropButton()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
        PostMessageW(box->DropButton()->Handle(), WM_LBUTTONUP, 0, At(5, 5));
        ASSERT_TRUE(PumpUntil([&] { return box->Panel()->Visible() && box->Panel()->Height() == 92; }, 1000));
    }
    // Sent directly, so the list's current item has already moved when this returns.
    void MoveOver(TPoint at) { SendMessageW(ListWindow(), WM_MOUSEMOVE, 0, At(at.X, at.Y)); }
    void Press(TPoint at) {
        PostMessageW(ListWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.X, at.Y));
        PostMessageW(ListWindow(), WM_LBUTTONUP, 0, MAKELPARAM(at.X, at.Y));
        Pump(30);
    }
    // The chosen index, the text and the list's own current item have to agree. An index of -1
    // stands for no item and goes with an empty text.
    void ExpectChoice(int index) {
        EXPECT_EQ(box->GetItemIndex(), index);
        EXPECT_EQ(box->GetText(), index < 0 ? UnicodeString() : UnicodeString(kKeys[index]));
        EXPECT_EQ(box->List()->ItemIndex(), index);
    }

    std::unique_ptr<TForm> form;
    std::unique_ptr<VyrComboBoxRegular> box;
    ChangeCounter counter;
};

TEST_F(KeyBoxTest, PlacesItsPartsFromItsOriginAndTheListFollowsTheTextFont) {
    // From the origin (10, 10) the edit image takes 100 by 22 and the button the next 20, so the
    // panel starts below at 32 and is 120 wide.
    EXPECT_EQ(box->EditImage()->BoundsRect(), Rect(10, 10, 110, 32));
    EXPECT_EQ(box->TextLabel()->Left(), 18);
    EXPECT_EQ(box->TextLabel()->Width(), 120);
    EXPECT_EQ(box->DropButton()->BoundsRect(), Rect(110, 10, 130, 32));
    EXPECT_EQ(box->Panel()->BoundsRect(), Rect(10, 32, 130, 124));
    // In the panel's coordinates: 4 in at the left and right, 2 at the top and bottom, so 120 by
    // 92 leaves 112 by 88.
    EXPECT_EQ(box->List()->BoundsRect(), Rect(4, 2, 116, 90));
    EXPECT_FALSE(box->Panel()->Visible());

    // The text font is the skin's, not the form's, and the list has the same.
    EXPECT_EQ(box->GetFont()->Name(), L"Verdana");
    EXPECT_EQ(box->GetFont()->Height(), -12);
    EXPECT_EQ(box->List()->Font()->Name(), L"Verdana");
    TFont font;
    font.SetName(L"Tahoma");
    font.SetHeight(-15);
    box->SetFont(&font);
    EXPECT_EQ(box->List()->Font()->Height(), -15);
    // Here the box's own font object is changed in place, without SetFont, and the list has to
    // follow that as well.
    box->GetFont()->SetColor(0x00FF00);
    EXPECT_EQ(box->List()->Font()->Color(), static_cast<TColor>(0x00FF00));
}

TEST_F(KeyBoxTest, OpensToFullHeightAndHotTracksWithoutChangingTheChoice) {
    box->SetItemIndex(1);
    // Choosing item 1 fires OnChange itself, so the count starts again before the part under test.
    counter.changes = 0;
    SetCursorPos(5, 5);   // the real pointer away from the list
    Open();
    EXPECT_EQ(counter.dropDowns, 1);
    EXPECT_TRUE(box->List()->Visible());
    EXPECT_EQ(box->List()->Height(), 88);
    // With the capture the list also receives presses made outside it, which is how such a press
    // can close it.
    EXPECT_EQ(GetCapture(), ListWindow());

    MoveOver(ItemPoint(3));
    // Hovering moves only the list's current item. The box's index and text stay at the committed
    // item 1 until a release.
    EXPECT_EQ(box->List()->ItemIndex(), 3);
    EXPECT_EQ(box->GetItemIndex(), 1);
    EXPECT_EQ(box->GetText(), L"F2");
    EXPECT_EQ(counter.changes, 0);
    EXPECT_TRUE(box->Panel()->Visible());
    // Over the list it lets the mouse go; once the pointer has left both its client
    // area and its frame, it holds the mouse again for a press outside. (Wine sends
    // no leave for a tracking asked while the pointer is elsewhere, so the test
    // sends the two leaves itself.)
    EXPECT_NE(GetCapture(), ListWindow());
    SendMessageW(ListWindow(), WM_MOUSELEAVE, 0, 0);
    EXPECT_NE(GetCapture(), ListWindow());
    SendMessageW(ListWindow(), WM_NCMOUSELEAVE, 0, 0);
    EXPECT_EQ(GetCapture(), ListWindow());
    EXPECT_TRUE(box->Panel()->Visible());
}

TEST_F(KeyBoxTest, HidingHidesTheOpenPanelButKeepsTheMouse) {
    Open();
    box->SetVisible(false);
    for (TControl* part : {static_cast<TControl*>(box->EditImage()), static_cast<TControl*>(box->DropButton()),
                           static_cast<TControl*>(box->TextLabel()), static_cast<TControl*>(box->Panel())})
        EXPECT_FALSE(part->Visible());
    // Hiding the box does not end the drop-down: the list still has the mouse. That is why the
    // test calls CloseUp at the end.
    EXPECT_EQ(GetCapture(), ListWindow());
    box->SetVisible(true);
    EXPECT_TRUE(box->EditImage()->Visible());
    EXPECT_TRUE(box->DropButton()->Visible());
    // Showing the box again brings back its fixed parts, but an open panel does not return with
    // them.
    EXPECT_FALSE(box->Panel()->Visible());
    box->CloseUp();
}

TEST_F(KeyBoxTest, ClicksWhileOpeningAreLost) {
    // Queued behind the press on the drop button: handled inside the opening.
    PostMessageW(box->DropButton()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    // The press and release on item 2 are already in the queue before the button's press is
    // handled. They come up during the opening and must be thrown away, or the list would close
    // with a choice the user could not have seen.
    Press(ItemPoint(2));
    ASSERT_TRUE(PumpUntil([&] { return box->Panel()->Height() == 92; }, 1000));
    Pump(20);
    EXPECT_TRUE(box->Panel()->Visible());
    EXPECT_EQ(counter.changes, 0);
    ExpectChoice(-1);
}

TEST_F(KeyBoxTest, AReleaseOnAnItemCommitsItWithOneOnChangeAlsoWhenAlreadyChosen) {
    // The second round chooses the item that is already chosen; the count must still go up by one,
    // unlike with SetItemIndex.
    for (int round = 1; round <= 2; ++round) {
        Open();
        MoveOver(ItemPoint(2));
        Press(ItemPoint(2));
        EXPECT_EQ(counter.changes, round);
        EXPECT_FALSE(box->Panel()->Visible());
        ExpectChoice(2);
    }
}

TEST_F(KeyBoxTest, AReleaseJustRightOfThePanelStillCommits) {
    Open();
    MoveOver(ItemPoint(4));
    // The panel's right edge in list coordinates is its width less the list's left.
    const TPoint right = Point(box->Panel()->Width() - 4 + 2, ItemPoint(4).Y);
    PostMessageW(ListWindow(), WM_LBUTTONUP, 0, MAKELPARAM(right.X, right.Y));
    Pump(30);
    EXPECT_EQ(counter.changes, 1);
    ExpectChoice(4);
}

TEST_F(KeyBoxTest, APressOutsideClosesWithoutAChoiceAndPutsTheListBack) {
    box->SetItemIndex(1);
    counter.changes = 0;
    Open();
    MoveOver(ItemPoint(4));
    ASSERT_EQ(box->List()->ItemIndex(), 4);
    // The point is left of and above the panel, whose corner is at (-4, -2) in list coordinates.
    Press(Point(-40, -30));
    EXPECT_FALSE(box->Panel()->Visible());
    EXPECT_EQ(counter.changes, 0);
    // The hover had moved the list to item 4; closing without a choice must return it to the
    // committed item 1, or the next opening would show a wrong current item.
    ExpectChoice(1);
    EXPECT_NE(GetCapture(), ListWindow());
}

TEST_F(KeyBoxTest, SetItemIndexOutsideTheItemsMeansNoItem) {
    // Covers both sides: below -1, exactly at the count of 6, and well beyond it.
    for (int wrong : {-2, -100, kKeyCount, kKeyCount + 5}) {
        SCOPED_TRACE(wrong);
        box->SetItemIndex(3);
        counter.changes = 0;
        box->SetItemIndex(wrong);
        EXPECT_EQ(counter.changes, 1);
        ExpectChoice(-1);
        box->SetItemIndex(wrong);
        box->SetItemIndex(-1);
        // After the first wrong index no item is chosen. The same wrong index and a plain -1 then
        // mean the same state, so neither fires again.
        EXPECT_EQ(counter.changes, 1);
    }
    box->SetItemIndex(3);
    counter.changes = 0;
    box->SetItemIndex(3);
    EXPECT_EQ(counter.changes, 0);
}

bool SamePixel(TBitmap* a, TBitmap* b, int x, int y) {
    // Steps 4 bytes for each pixel and compares all four, so both bitmaps must have 32 bits per
    // pixel.
    return std::memcmp(static_cast<std::uint8_t*>(a->ScanLine(y)) + 4 * x,
                       static_cast<std::uint8_t*>(b->ScanLine(y)) + 4 * x, 4) == 0;
}

TEST_F(KeyBoxTest, DisablingClosesTheListAndShowsTheDisabledLook) {
    // The point is (50, 11) inside the edit image, whose corner is at (10, 10) on the form. It is
    // read before disabling, to compare with what the screen shows afterwards.
    const COLORREF enabledShown = ShownPixel(form->Handle(), 10 + 50, 10 + 11);
    Open();
    box->SetEnabled(false);
    Pump(20);
    EXPECT_FALSE(box->Panel()->Visible());
    TBitmap* shown = box->EditImage()->Picture()->Bitmap();
    // Equal widths come first, since the pixel comparison below is of use only when both bitmaps
    // have the same layout.
    ASSERT_EQ(shown->Width(), box->DisabledEditBitmap()->Width());
    EXPECT_TRUE(SamePixel(shown, box->DisabledEditBitmap(), 50, 11));
    EXPECT_FALSE(SamePixel(shown, box->EnabledEditBitmap(), 50, 11));
    EXPECT_NE(ShownPixel(form->Handle(), 10 + 50, 10 + 11), enabledShown);
    EXPECT_FALSE(box->DropButton()->Enabled());
    EXPECT_EQ(box->DropButton()->VisualState(), kDisabled);
    EXPECT_EQ(box->GetFont()->Color(), static_cast<TColor>(0x808080));
    // The list's font follows the colour of the box's font here too, with no separate call.
    EXPECT_EQ(box->List()->Font()->Color(), static_cast<TColor>(0x808080));

    box->SetEnabled(true);
    Pump(20);
    // The bitmap object fetched before is read again, so the test relies on the picture changing
    // the contents and keeping the object.
    EXPECT_TRUE(SamePixel(shown, box->EnabledEditBitmap(), 50, 11));
    EXPECT_EQ(box->DropButton()->VisualState(), kRaised);
    EXPECT_EQ(box->GetFont()->Color(), static_cast<TColor>(0xFFFFFF));
}

}  // namespace
