#pragma once
// The rules of the skinned buttons that need no window: the visual state chosen
// from the input flags, image indexes within a set, the check box's click cycle,
// the caption's DrawText format and vertical place, the hover message's button
// and the walk over a radio button's siblings.
#include <cstdint>
#include <optional>

#include "Controls_logic.h"

namespace lm {

// Visual states: the index of a state bitmap within its set and of a text style.
constexpr std::int32_t kRaised = 0;
constexpr std::int32_t kSunken = 1;
constexpr std::int32_t kHovered = 2;
constexpr std::int32_t kDisabled = 3;
constexpr std::int32_t kFocused = 4;
constexpr std::int32_t kActive = 5;

// Check groups: the set of an appearance or text effect that a control draws
// from (a radio button's Checked, a check box's State; a push button has only 0).
constexpr std::int32_t kUncheckedGroup = 0;
constexpr std::int32_t kCheckedGroup = 1;
constexpr std::int32_t kGrayedGroup = 2;

// Image indexes 6 to 11 name the checked set's bitmaps, 12 to 17 a check box's gray set's.
constexpr std::int32_t kCheckedSetOffset = 6;
constexpr std::int32_t kGraySetOffset = 12;

// The first rule that applies decides: disabled, focused (Active with the
// pointer inside), a key held, the pointer outside, the left button held.
std::int32_t ChooseVisualState(bool enabled, bool focused, bool mouseInside, bool keyPressed, bool mousePressed);

// An image index of the checked set (6 or more) as its place within the set; 6 is taken off once.
std::int32_t IndexWithinSet(std::int32_t index);

// The state a check box moves to when clicked.
TCheckBoxState NextCheckBoxState(TCheckBoxState state, bool allowGrayed);

// The DrawText format of a skinned button's caption. A single line is always
// centred vertically (DT_SINGLELINE | DT_VCENTER), whatever the layout.
std::uint32_t CaptionTextFormat(TAlignment alignment, TTextLayout layout, bool wordWrap);

// How far a wrapped caption of textHeight moves down in a box of boxHeight: half
// the spare height (truncated) for tlCenter, all of it for tlBottom; 0 for tlTop
// and when the text does not fit.
std::int32_t WrappedCaptionShift(TTextLayout layout, std::int32_t boxHeight, std::int32_t textHeight);

// The button a hover notification repeats, from its key-state word: left, else
// right, else middle; none when no button is held.
std::optional<TMouseButton> HoverButton(std::uint32_t keys);

// The pointer position of a hover notification: both halves of lParam unsigned.
TPoint HoverPoint(std::uintptr_t lParam);

// Calls uncheck(i) for each child index i of a parent, from 0 while i is below
// the count as it is then, for which sameGroup(i) holds (the caller leaves out
// the control itself). The count is read again at every step, so a handler that
// changes the parent's children cannot send the walk past its end.
template <typename Count, typename SameGroup, typename Uncheck>
void WalkRadioSiblings(Count count, SameGroup sameGroup, Uncheck uncheck) {
    for (int i = 0; i < count(); ++i)
        if (sameGroup(i)) uncheck(i);
}

}  // namespace lm
