/*
 * Checks the calculations behind the controls without making a window: turning Windows bit masks
 * into flag sets, finding the target under a point, placing text in a box and building text format
 * bits. Each test walks a table of inputs and wanted results. The checks do not stop at a failure,
 * so a run reports every bad row, identified by the text or values streamed after it.
 */
#include "Controls_logic.h"

#include <gtest/gtest.h>

namespace {

TEST(ShiftStateFromMouseKeys, EachKeyBitAddsItsFlag) {
    struct Case {
        std::uint32_t keys;
        bool alt;
        TShiftState want;
    };
    // The mouse key mask has no bit for Alt, so that state comes in as a separate argument. 0x1F
    // is 0x01, 0x02, 0x04, 0x08 and 0x10 together and gives all five flags, with ssAlt added by
    // the argument alone.
    const Case cases[] = {
        {0x00, false, {}},
        {0x01, false, {ssLeft}},
        {0x02, false, {ssRight}},
        {0x04, false, {ssShift}},
        {0x08, false, {ssCtrl}},
        {0x10, false, {ssMiddle}},
        {0x1F, true, {ssLeft, ssRight, ssShift, ssCtrl, ssMiddle, ssAlt}},
        {0x20, false, {}},   // MK_XBUTTON1 has no flag
        {0x00, true, {ssAlt}},
    };
    for (const Case& c : cases) EXPECT_EQ(ShiftStateFromMouseKeys(c.keys, c.alt), c.want) << "keys " << c.keys;
}

TEST(OwnerDrawStateFromItemState, SystemBitsMapToTheirFlags) {
    struct Case {
        std::uint32_t itemState;
        TOwnerDrawState want;
    };
    // Bits combine freely: 0x0011 is 0x0001 with 0x0010, and 0x0006 is 0x0002 with 0x0004, each
    // giving two flags. A bit without a flag is dropped rather than reported.
    const Case cases[] = {
        {0x0000, {}},
        {0x0001, {odSelected}},
        {0x0011, {odSelected, odFocused}},
        {0x0006, {odGrayed, odDisabled}},
        {0x1000, {odComboBoxEdit}},
        {0x0400, {}},   // no flag of ours
    };
    for (const Case& c : cases) EXPECT_EQ(OwnerDrawStateFromItemState(c.itemState), c.want) << "state " << c.itemState;
}

TEST(TopmostTargetAt, TheLastVisibleEnabledTargetHoldingThePointWins) {
    const TRect big = Rect(0, 0, 100, 100);
    const TRect small = Rect(10, 10, 20, 20);
    struct Case {
        const char* what;
        std::vector<MouseTarget> targets;
        TPoint point;
        int want;
    };
    // The result is an index into the targets, or -1 when none qualifies. A hidden or disabled
    // target lets the point through to the one below. Bounds are half open: for 10 to 20, the
    // point 10 is inside and 20 is outside, so a rectangle from 5 to 5 cannot hold even its own
    // corner.
    const Case cases[] = {
        {"none", {}, Point(5, 5), -1},
        {"later lies above", {{big, true, true}, {small, true, true}}, Point(15, 15), 1},
        {"outside the later one", {{big, true, true}, {small, true, true}}, Point(50, 50), 0},
        {"hidden is skipped", {{big, true, true}, {small, false, true}}, Point(15, 15), 0},
        {"disabled is skipped", {{big, true, true}, {small, true, false}}, Point(15, 15), 0},
        {"right and bottom edges are outside", {{small, true, true}}, Point(20, 20), -1},
        {"left and top edges are inside", {{small, true, true}}, Point(10, 10), 0},
        {"empty bounds hold nothing", {{Rect(5, 5, 5, 5), true, true}}, Point(5, 5), -1},
    };
    for (const Case& c : cases) EXPECT_EQ(TopmostTargetAt(c.targets, c.point), c.want) << c.what;
}

TEST(TextTopInBox, PlacesTheTextByLayout) {
    struct Case {
        TTextLayout layout;
        int box;
        int text;
        int want;
    };
    // Centring halves the spare height and drops the fraction towards zero: (50 - 13) / 2 is 18,
    // and (10 - 13) / 2 is -1, not -2. Text taller than its box thus gets a negative top, and at
    // the bottom layout the whole excess of 3 lies above the box.
    const Case cases[] = {
        {tlTop, 50, 13, 0},     {tlCenter, 50, 13, 18}, {tlBottom, 50, 13, 37},
        {tlCenter, 13, 13, 0},  {tlCenter, 10, 13, -1}, {tlBottom, 10, 13, -3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextTopInBox(c.layout, c.box, c.text), c.want) << c.layout << " " << c.box << " " << c.text;
}

TEST(LabelTextFormat, CombinesAlignmentWrapPrefixAndEllipsis) {
    struct Case {
        TAlignment alignment;
        bool wordWrap;
        bool showAccelChar;
        TEllipsisPosition ellipsis;
        std::uint32_t want;
    };
    // The bit 0x40 is present in every row, and each setting adds its own bits to it. Turning
    // showAccelChar off adds 0x800 and gives 0x840; word wrap adds 0x10 and gives 0x50. Left
    // alignment and epNone add nothing.
    const Case cases[] = {
        {taLeftJustify, false, true, epNone, 0x40},
        {taRightJustify, false, true, epNone, 0x42},
        {taCenter, false, true, epNone, 0x41},
        {taLeftJustify, true, true, epNone, 0x50},
        {taLeftJustify, false, false, epNone, 0x840},
        {taLeftJustify, false, true, epEndEllipsis, 0x8040},
        {taLeftJustify, false, true, epPathEllipsis, 0x4040},
        {taLeftJustify, false, true, epWordEllipsis, 0x40040},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LabelTextFormat(c.alignment, c.wordWrap, c.showAccelChar, c.ellipsis), c.want)
            << c.alignment << c.wordWrap << c.showAccelChar << c.ellipsis;
}

}  // namespace
