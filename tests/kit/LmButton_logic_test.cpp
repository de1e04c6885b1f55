/*
 * Checks the decision rules behind the buttons with plain values: which look to show, how a check
 * box cycles, which text flags and shift a caption gets, and how hover messages and radio siblings
 * are read. Most tests run a table of inputs and wanted results through one function, and no
 * window or bitmap is made. The sibling walk takes its count, its test and its action as
 * callbacks, so a vector of group numbers can stand in for a parent's children. The wanted numbers
 * are fixed values that the real controls build on, so changing one here changes how they look or
 * behave.
 */
#include "LmButton_logic.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lm;

namespace {

struct StateCase {
    bool enabled, focused, inside, key, pressed;
    std::int32_t want;
};
// The rules in order: disabled beats everything; focus gives active inside and focused outside; a
// held key, or a mouse press with the pointer inside, gives sunken; then hovered, then raised. A
// mouse press with the pointer outside is therefore raised.
const StateCase kStateCases[] = {
    {false, true, true, true, true, kDisabled},  {false, false, false, false, false, kDisabled},
    {true, true, true, true, true, kActive},     {true, true, false, true, true, kFocused},
    {true, true, true, false, false, kActive},   {true, false, false, true, false, kSunken},
    {true, false, false, false, true, kRaised},  {true, false, true, false, true, kSunken},
    {true, false, true, false, false, kHovered}, {true, false, false, false, false, kRaised},
    {true, false, true, true, false, kSunken},
};

TEST(ChooseVisualState, FirstRuleThatAppliesDecides) {
    for (const StateCase& c : kStateCases)
        EXPECT_EQ(ChooseVisualState(c.enabled, c.focused, c.inside, c.key, c.pressed), c.want)
            << "enabled " << c.enabled << " focused " << c.focused << " inside " << c.inside << " key " << c.key
            << " pressed " << c.pressed;
}

TEST(IndexWithinSet, TakesTheCheckedOffsetOffOnce) {
    // Six is taken off once for indexes from 6 up. An index of the third set, such as 17, thus
    // ends at 11 and not at 5.
    const std::int32_t cases[][2] = {{0, 0}, {5, 5}, {6, 0}, {11, 5}, {12, 6}, {17, 11}};
    for (const auto& c : cases) EXPECT_EQ(IndexWithinSet(c[0]), c[1]) << "index " << c[0];
}

struct CycleCase {
    TCheckBoxState before;
    bool allowGrayed;
    TCheckBoxState after;
};
// Gray is entered only from unchecked and only when allowed. It can always be left, so a grayed
// box goes to checked even with allowGrayed off.
const CycleCase kCycleCases[] = {
    {cbUnchecked, false, cbChecked}, {cbUnchecked, true, cbGrayed}, {cbGrayed, false, cbChecked},
    {cbGrayed, true, cbChecked},     {cbChecked, false, cbUnchecked}, {cbChecked, true, cbUnchecked},
};

TEST(NextCheckBoxState, CyclesWithAndWithoutGray) {
    for (const CycleCase& c : kCycleCases)
        EXPECT_EQ(NextCheckBoxState(c.before, c.allowGrayed), c.after)
            << "before " << c.before << " allowGrayed " << c.allowGrayed;
}

struct FormatCase {
    TAlignment alignment;
    TTextLayout layout;
    bool wordWrap;
    std::uint32_t want;
};
// Unwrapped rows start from 0x24, wrapped ones from 0x10. Bottom adds 8, centre layout 4, centred
// text 1 and right-aligned text 2: 0x24 + 8 + 1 = 0x2D, and 0x10 + 8 + 2 = 0x1A.
const FormatCase kFormatCases[] = {
    {taCenter, tlBottom, false, 0x2D},     {taLeftJustify, tlTop, false, 0x24},
    {taRightJustify, tlCenter, false, 0x26}, {taCenter, tlCenter, false, 0x25},
    {taLeftJustify, tlTop, true, 0x10},    {taRightJustify, tlBottom, true, 0x1A},
    {taCenter, tlCenter, true, 0x15},
};

TEST(CaptionTextFormat, OneFlagFromEachRow) {
    for (const FormatCase& c : kFormatCases)
        EXPECT_EQ(CaptionTextFormat(c.alignment, c.layout, c.wordWrap), c.want)
            << "alignment " << int(c.alignment) << " layout " << int(c.layout) << " wrap " << c.wordWrap;
}

struct ShiftCase {
    TTextLayout layout;
    int box, text, want;
};
// An odd remainder rounds down: (40 - 11) / 2 gives 14. Text of 45 in a box of 30 gives 0, not a
// negative shift that would cut off its first line.
const ShiftCase kShiftCases[] = {
    {tlTop, 40, 10, 0},    {tlCenter, 40, 10, 15}, {tlCenter, 40, 11, 14}, {tlBottom, 40, 10, 30},
    {tlCenter, 40, 40, 0}, {tlBottom, 30, 45, 0},  {tlCenter, 30, 45, 0},
};

TEST(WrappedCaptionShift, MovesOnlyTextThatFits) {
    for (const ShiftCase& c : kShiftCases)
        EXPECT_EQ(WrappedCaptionShift(c.layout, c.box, c.text), c.want)
            << "layout " << int(c.layout) << " box " << c.box << " text " << c.text;
}

TEST(HoverButton, LeftBeforeRightBeforeMiddle) {
    struct Case {
        std::uint32_t keys;
        std::optional<TMouseButton> want;
    };
    // The middle button is 0x10, and 0x04 and 0x08 are the shift and control keys. So 0x13 holds
    // all three buttons and yields left, while 0x12 yields right.
    const Case cases[] = {{0x00, std::nullopt}, {0x04 | 0x08, std::nullopt}, {0x01, mbLeft},
                          {0x13, mbLeft},       {0x12, mbRight},             {0x10, mbMiddle}};
    for (const Case& c : cases) EXPECT_EQ(HoverButton(c.keys), c.want) << "keys " << c.keys;
}

TEST(HoverPoint, BothHalvesAreUnsigned) {
    EXPECT_EQ(HoverPoint(0x00140030u), (TPoint{0x30, 0x14}));
    // The low half is x and the high half y. Read as signed numbers they would be -2 and -1
    // instead of 65534 and 65535.
    EXPECT_EQ(HoverPoint(0xFFFFFFFEu), (TPoint{0xFFFE, 0xFFFF}));
}

// A parent's children for the walk: radio buttons (group >= 0) and others (-1).
struct Children {
    std::vector<int> groups;
    std::vector<int> unchecked;
    void Walk(int self, int group) {
        WalkRadioSiblings([&] { return static_cast<int>(groups.size()); },
                          [&](int i) { return i != self && groups[i] == group; },
                          [&](int i) { unchecked.push_back(i); });
    }
};

TEST(WalkRadioSiblings, UnchecksOnlyTheSameGroupButNotItself) {
    Children children{{0, 1, 0, -1, 0}, {}};
    children.Walk(2, 0);
    EXPECT_EQ(children.unchecked, (std::vector<int>{0, 4}));
}

TEST(WalkRadioSiblings, StopsAtTheCountAsItIsWhenAChildGoes) {
    Children children{{0, 0, 0, 0}, {}};
    WalkRadioSiblings([&] { return static_cast<int>(children.groups.size()); },
                      [&](int i) { return i != 0 && children.groups[static_cast<size_t>(i)] == 0; },
                      [&](int i) {
                          children.unchecked.push_back(i);
                          // With four children, unchecking 1 leaves three and unchecking 2 leaves
                          // two, so the walk must end before 3. A count taken once at the start
                          // would read past the end of the vector.
                          children.groups.pop_back();   // a handler frees the last child
                      });
    EXPECT_EQ(children.unchecked, (std::vector<int>{1, 2}));
}

}  // namespace
