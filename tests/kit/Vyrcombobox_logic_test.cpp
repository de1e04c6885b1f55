/*
 * Checks the combo box's rules as plain functions and small state objects, without creating a
 * window: item text flags and rectangles, the height of the opening panel, the area that counts as
 * inside, the mouse capture and the chosen item. The plain functions run through tables whose rows
 * do not depend on each other. ListPointerTracker and ComboChoice remember earlier calls, so
 * RunPointer and RunSteps drive one fresh object through a script and compare after each step. In
 * those scripts the order of the rows matters, and a failure names the script and the step.
 */
#include "Vyrcombobox_logic.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lm;

namespace {

// ---- Drop-down list items -------------------------------------------------------

TEST(ListItemTextFormat, AlignmentAndLayoutGiveTheFlags) {
    struct Case { int alignment; int layout; std::uint32_t want; };
    // The wanted values are DrawText flags: DT_SINGLELINE (0x20) is in all of them, DT_CENTER is
    // 1, DT_RIGHT 2, DT_VCENTER 4 and DT_BOTTOM 8. Left and top are 0 and add nothing. Left with
    // centred layout is thus 0x20 + 4 = 0x24.
    const Case cases[] = {
        {taLeftJustify, tlCenter, 0x24},   // what the key box's list uses
        {taLeftJustify, tlTop, 0x20},
        {taLeftJustify, tlBottom, 0x28},
        {taRightJustify, tlTop, 0x22},
        {taCenter, tlTop, 0x21},
        {taCenter, tlBottom, 0x29},
        {7, 9, 0x25},                       // unknown values centre both ways
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListItemTextFormat(static_cast<TAlignment>(c.alignment), static_cast<TTextLayout>(c.layout)), c.want)
            << "alignment " << c.alignment << " layout " << c.layout;
}

TEST(MeasureFormat, KeepsTheLineAndAlignmentAndDropsTheVerticalPlacement) {
    struct Case { std::uint32_t format; std::uint32_t want; };
    // Measuring adds DT_CALCRECT (0x400) and takes out DT_VCENTER and DT_BOTTOM, so 0x25 becomes
    // 0x421. A format that is already prepared, 0x420, comes back unchanged.
    const Case cases[] = {{0x24, 0x420}, {0x28, 0x420}, {0x20, 0x420}, {0x22, 0x422}, {0x25, 0x421}, {0x420, 0x420}};
    for (const Case& c : cases) EXPECT_EQ(MeasureFormat(c.format), c.want) << std::hex << c.format;
}

TEST(ListItemTextRect, TheKeyBoxMarginAndThePlainInsetPutTheTextFourIn) {
    const ItemMargins keyBox{2, 0, 0, 0};
    const TRect item = Rect(0, 20, 112, 40);
    const TRect text = ListItemTextRect(item, keyBox);
    EXPECT_EQ(text, Rect(2, 20, 112, 40));   // where the selected item's text goes
    // The plain inset takes 2 at the left and top and 3 at the right and bottom. Together with the
    // margin of 2 the text starts at 4, and a row 20 high leaves 15 for it.
    EXPECT_EQ(PlainItemTextRect(text), Rect(4, 22, 109, 37));
}

TEST(ListItemTextRect, EveryMarginMovesItsOwnEdgeInwards) {
    // Four different margins show a mix-up of edges. Their order is left, right, top, bottom: 10 +
    // 1 = 11, 50 - 2 = 48, 10 + 3 = 13 and 30 - 4 = 26.
    EXPECT_EQ(ListItemTextRect(Rect(10, 10, 50, 30), ItemMargins{1, 2, 3, 4}), Rect(11, 13, 48, 26));
}

TEST(MeasuredItemHeight, GrowsToTheTextWithAirAndMarginsButNeverShrinks) {
    struct Case { int proposed; int textHeight; ItemMargins margins; int want; };
    // The needed height is the text plus 5 plus the top and bottom margins, and the larger of that
    // and the proposed height wins. A text of 12 needs 17 and beats 16; a text of 10 with margins
    // 3 and 4 needs 22.
    const Case cases[] = {
        {16, 15, {}, 20},
        {16, 10, {}, 16},
        {16, 11, {}, 16},            // exactly enough
        {16, 12, {}, 17},
        {16, 10, {0, 0, 3, 4}, 22},   // top and bottom margins count
        {16, 10, {9, 9, 0, 0}, 16},   // left and right do not
        {40, 15, {}, 40},
        {0, 0, {}, 5},                // an empty text still gets its air
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeasuredItemHeight(c.proposed, c.textHeight, c.margins), c.want)
            << "proposed " << c.proposed << " text " << c.textHeight;
}

// ---- Drop-down animation and hit area --------------------------------------------

TEST(DropDownHeight, GrowsWithTheSquareOfTheTimeUpToTheFullHeight) {
    struct Case { int full; std::uint32_t elapsed; int want; };
    // The height is full * elapsed² / 125², rounded down: for 92 after 62 ms that is 92 * 3844 /
    // 15625 = 22.6, so 22. From 125 ms on it is the full height. The largest elapsed value makes
    // sure that the cap applies before a square could overflow.
    const Case cases[] = {
        {92, 0, 0},   {92, 1, 0},    {92, 62, 22},  {92, 100, 58},
        {92, 124, 90}, {92, 125, 92}, {92, 4000, 92}, {92, 0xFFFFFFFFu, 92},
        {120, 62, 29}, {120, 124, 118}, {0, 62, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DropDownHeight(c.full, c.elapsed), c.want) << "full " << c.full << " after " << c.elapsed << " ms";
}

TEST(DropDownHeight, NeverShrinksWhileOpening) {
    int previous = 0;
    // Tries each millisecond including the last one, since rounding down could hide a step
    // backwards between the few times in the table above.
    for (std::uint32_t e = 0; e <= kDropDownMilliseconds; ++e) {
        const int height = DropDownHeight(92, e);
        EXPECT_GE(height, previous) << "after " << e << " ms";
        EXPECT_LE(height, 92) << "after " << e << " ms";
        previous = height;
    }
}

TEST(IsDroppedDuringOpening, OnlyTheMouseMessagesAreDropped) {
    struct Case { std::uint32_t message; bool want; };
    // The dropped range runs from 0x200 to 0x20E with both ends included; 0x1FF and 0x20F are its
    // neighbours. Painting, timers and hotkeys must still pass, so that the program keeps working
    // while the panel grows.
    const Case cases[] = {
        {0x1FF, false}, {0x200, true}, {0x201, true}, {0x20A, true}, {0x20E, true}, {0x20F, false},
        {0x0F, false} /* WM_PAINT */, {0x113, false} /* WM_TIMER */, {0x312, false} /* WM_HOTKEY */,
        {0xA0, false} /* WM_NCMOUSEMOVE */, {0x8065, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsDroppedDuringOpening(c.message), c.want) << std::hex << c.message;
}

TEST(IsInDropDown, ReachesFromThePanelsEdgesToItsSizeInListCoordinates) {
    const TPoint listPos{4, 2};
    const TSize panel{140, 92};
    struct Case { int x; int y; bool want; };
    // Points count from -listPos up to, but not including, the panel's size, so x runs from -4 to
    // 139 and y from -2 to 91. The size is not reduced by the list's position: 139 is accepted
    // while the panel itself ends at 140 - 4 = 136.
    const Case cases[] = {
        {0, 0, true},     {-4, -2, true},  {-5, 0, false}, {0, -3, false},
        {135, 50, true},  // 3 right of the panel's right edge (136 in list coordinates)
        {139, 91, true},  {140, 0, false}, {0, 92, false},
        {-100, 50, false}, {50, 1000, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsInDropDown(Point(c.x, c.y), listPos, panel), c.want) << "at " << c.x << "," << c.y;
}

TEST(TopIndexAfterHover, OnlyTheTopRowOfAScrolledListScrollsUp) {
    struct Case { int hovered; int top; int want; };
    // The list scrolls up by one only when the hovered row is the top one and rows are hidden
    // above it. At top 0 nothing moves, and -1, no hovered row, leaves the top as it is.
    const Case cases[] = {{5, 5, 4}, {1, 1, 0}, {0, 0, 0}, {6, 5, 5}, {12, 5, 5}, {-1, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(TopIndexAfterHover(c.hovered, c.top), c.want) << "hovered " << c.hovered << " top " << c.top;
}

enum Event { Open, Close, Inside, ClientLeft, FrameLeft, FrameMove };
struct PointerStep {
    Event event;
    // Handed to the tracker only for ClientLeft and FrameLeft; in the other rows the value has no
    // effect.
    bool visible;
    // The wanted actions of this one step, not a state: whether the caller should release or take
    // the capture now.
    bool release, take;
    // Which leave notification the caller should ask for next, or None.
    LeaveWatch watch;
    bool captured, pending;   // afterwards
};

void RunPointer(const char* name, const std::vector<PointerStep>& steps) {
    // One tracker serves the whole script, so each row builds on the state left by the rows before
    // it.
    ListPointerTracker tracker;
    for (size_t i = 0; i < steps.size(); ++i) {
        const PointerStep& s = steps[i];
        PointerActions a;
        switch (s.event) {
        case Open: a = tracker.DropDown(); break;
        case Close: a = tracker.CloseUp(); break;
        case Inside: a = tracker.MoveInside(); break;
        case ClientLeft: a = tracker.ClientLeave(s.visible); break;
        case FrameLeft: a = tracker.NonClientLeave(s.visible); break;
        case FrameMove: a = tracker.NonClientMove(); break;
        }
        EXPECT_EQ(a.releaseCapture, s.release) << name << ", step " << i;
        EXPECT_EQ(a.takeCapture, s.take) << name << ", step " << i;
        EXPECT_EQ(a.watch, s.watch) << name << ", step " << i;
        EXPECT_EQ(tracker.Captured(), s.captured) << name << ", step " << i;
        EXPECT_EQ(tracker.LeavePending(), s.pending) << name << ", step " << i;
    }
}

constexpr LeaveWatch kNone = LeaveWatch::None, kClient = LeaveWatch::ClientArea, kFrame = LeaveWatch::NonClientArea;

TEST(ListPointerTracker, LeavingTheListTakesTheCaptureBackAtTheSecondLeave) {
    // The first leave only sets pending and watches the frame, as the pointer may have moved onto
    // the list's own scroll bar. The second leave, with pending still set, means it is outside
    // both, and the capture is taken. The next move inside releases it and clears pending.
    RunPointer("out and back", {
        {Open, true, false, true, kNone, true, false},
        {Inside, true, true, false, kClient, false, false},    // over the list: no capture
        {Inside, true, false, false, kClient, false, false},   // nothing more to release
        {ClientLeft, true, false, false, kFrame, false, true},
        {FrameLeft, true, false, true, kNone, true, true},     // away from both: captured
        {Inside, true, true, false, kClient, false, false},
        {Close, true, true, false, kNone, false, false},
    });
}

TEST(ListPointerTracker, MovingOntoTheScrollBarKeepsTheListUncaptured) {
    // The move on the frame clears pending. The following FrameLeft therefore counts as a first
    // leave again: it watches the client area and takes no capture, which lets the pointer pass
    // from the scroll bar back to the items.
    RunPointer("scroll bar", {
        {Open, true, false, true, kNone, true, false},
        {Inside, true, true, false, kClient, false, false},
        {ClientLeft, true, false, false, kFrame, false, true},
        {FrameMove, true, false, false, kFrame, false, false},
        {FrameLeft, true, false, false, kClient, false, true},   // back to the client area
        {Inside, true, false, false, kClient, false, false},
    });
}

TEST(ListPointerTracker, LeavesOfAHiddenListChangeNothing) {
    // Leaves can still arrive after closing. With visible false they must neither set pending nor
    // take the capture, or a closed list would hold the mouse.
    RunPointer("hidden", {
        {Open, true, false, true, kNone, true, false},
        {Close, true, true, false, kNone, false, false},
        {ClientLeft, false, false, false, kNone, false, false},
        {FrameLeft, false, false, false, kNone, false, false},
        {Close, true, true, false, kNone, false, false},        // releasing again is harmless
    });
}

// ---- Chosen item -----------------------------------------------------------------

TEST(NormalizedItemIndex, OutsideTheListIsNoItem) {
    struct Case { int index; int count; int want; };
    // The valid range is 0 to count - 1, so an empty list has no valid index, not even 0. The
    // smallest int is written as a difference because 2147483648 does not fit an int before the
    // minus applies.
    const Case cases[] = {{0, 70, 0}, {69, 70, 69}, {70, 70, -1}, {99, 70, -1}, {-1, 70, -1},
                          {-2, 70, -1}, {-2147483647 - 1, 70, -1}, {0, 0, -1}, {-1, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(NormalizedItemIndex(c.index, c.count), c.want) << c.index << " of " << c.count;
}

// One step on a box with the given number of items.
struct Step {
    enum Kind { Release, Set } kind;
    int value;           // the list's current item for a release, the index given for a set
    bool wantChange;     // OnChange fires
    int wantIndex;       // the chosen item afterwards
};

void RunSteps(const char* name, int count, const std::vector<Step>& steps) {
    ComboChoice choice;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        // Both calls get the current number of items, since the choice does not keep one. They
        // return whether OnChange is to fire.
        const bool changed = s.kind == Step::Release ? choice.CommitFromList(s.value, count) : choice.Set(s.value, count);
        EXPECT_EQ(changed, s.wantChange) << name << ", step " << i;
        EXPECT_EQ(choice.Index(count), s.wantIndex) << name << ", step " << i;
    }
}

TEST(ComboChoice, AReleaseOnAnItemCommitsItEveryTime) {
    // A release without a valid item, -1 or 5 of 5, keeps the earlier choice. This differs from
    // Set, where an invalid index clears it.
    RunSteps("release", 5, {
        {Step::Release, -1, false, -1},   // no current item: nothing chosen, no event
        {Step::Release, 2, true, 2},
        {Step::Release, 2, true, 2},      // the same item again still fires
        {Step::Release, -1, false, 2},
        {Step::Release, 4, true, 4},
        {Step::Release, 5, false, 4},     // past the items: never an item
    });
}

TEST(ComboChoice, ASetIndexFiresOnlyForAnotherItem) {
    // The given index is first brought to an item or -1 and then compared. So 70 of 70 after -1 is
    // no change, while -5 after item 3 clears the choice and fires.
    RunSteps("set", 70, {
        {Step::Set, -1, false, -1},
        {Step::Set, 58, true, 58},
        {Step::Set, 58, false, 58},
        {Step::Set, 59, true, 59},
        {Step::Set, -1, true, -1},        // clearing a chosen item fires
        {Step::Set, 70, false, -1},       // at the count: no item, as before
        {Step::Set, 3, true, 3},
        {Step::Set, -5, true, -1},
        {Step::Set, 1000, false, -1},
    });
}

TEST(ComboChoice, ASetIndexComparesWithTheCommittedItemNotTheHoveredOne) {
    // The list's current item wandered while the list was open and it closed
    // without a choice: the committed item still decides.
    RunSteps("hover then close", 10, {
        {Step::Release, 4, true, 4},
        {Step::Set, 4, false, 4},
        {Step::Set, 7, true, 7},
    });
}

TEST(ComboChoice, AnItemThatNoLongerExistsCountsAsNone) {
    ComboChoice choice;
    ASSERT_TRUE(choice.Set(8, 10));
    // The index 8 was valid among 10 items. Asked again with 5 items, it is checked against the
    // new count and reads as no item.
    EXPECT_EQ(choice.Index(5), -1);
    // The old choice is brought to -1 by the same check before the comparison, so clearing it is
    // no change and must not fire.
    EXPECT_FALSE(choice.Set(-1, 5));
}

}  // namespace
