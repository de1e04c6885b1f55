/*
 * Decision functions that turn flags, indexes and message words into values, keeping no state and
 * touching no window, so they can be called in any order.
 */
#include "LmButton_logic.h"

namespace lm {

// Focus is tested before any press, so a focused button held down with the pointer inside shows
// kActive, not kSunken.
std::int32_t ChooseVisualState(bool enabled, bool focused, bool mouseInside, bool keyPressed, bool mousePressed) {
    if (!enabled) return kDisabled;
    if (focused) return mouseInside ? kActive : kFocused;
    if (keyPressed) return kSunken;
    if (!mouseInside) return kRaised;
    return mousePressed ? kSunken : kHovered;
}

std::int32_t IndexWithinSet(std::int32_t index) {
    return index >= kCheckedSetOffset ? index - kCheckedSetOffset : index;
}

// With allowGrayed the cycle is unchecked, grayed, checked, unchecked; without it a box already
// grayed still moves on to checked.
TCheckBoxState NextCheckBoxState(TCheckBoxState state, bool allowGrayed) {
    switch (state) {
    case cbUnchecked: return allowGrayed ? cbGrayed : cbChecked;
    case cbGrayed: return cbChecked;
    default: return cbUnchecked;
    }
}

std::uint32_t CaptionTextFormat(TAlignment alignment, TTextLayout layout, bool wordWrap) {
    constexpr std::uint32_t kRight = 0x02, kCenter = 0x01, kVCenter = 0x04, kBottom = 0x08;
    constexpr std::uint32_t kWordBreak = 0x10, kSingleLine = 0x20;
    std::uint32_t format = 0;
    if (alignment == taRightJustify) format |= kRight;
    if (alignment == taCenter) format |= kCenter;
    if (layout == tlCenter) format |= kVCenter;
    if (layout == tlBottom) format |= kBottom;
    // DrawText honours its vertical flags for single lines only, so a wrapped caption needs
    // WrappedCaptionShift for its place.
    format |= wordWrap ? kWordBreak : (kSingleLine | kVCenter);
    return format;
}

std::int32_t WrappedCaptionShift(TTextLayout layout, std::int32_t boxHeight, std::int32_t textHeight) {
    if (layout == tlTop || textHeight >= boxHeight) return 0;
    // A box 25 high with text 10 high gives 7 for tlCenter and 15 for tlBottom.
    return layout == tlCenter ? (boxHeight - textHeight) / 2 : boxHeight - textHeight;
}

std::optional<TMouseButton> HoverButton(std::uint32_t keys) {
    constexpr std::uint32_t kLeft = 0x0001, kRight = 0x0002, kMiddle = 0x0010;
    if (keys & kLeft) return mbLeft;
    if (keys & kRight) return mbRight;
    if (keys & kMiddle) return mbMiddle;
    return std::nullopt;
}

TPoint HoverPoint(std::uintptr_t lParam) {
    return TPoint{static_cast<int>(lParam & 0xFFFF), static_cast<int>((lParam >> 16) & 0xFFFF)};
}

}  // namespace lm
