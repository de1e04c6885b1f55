/*
 * Works out item text placement, the panel's growth and its hit area as plain calculations, and
 * keeps two small states: the list's mouse capture and the chosen item. The tracker touches no
 * window: each call updates its flags and returns the actions, which the caller must carry out for
 * FCaptured to match the real capture.
 */
#include "Vyrcombobox_logic.h"

namespace lm {

std::uint32_t ListItemTextFormat(TAlignment alignment, TTextLayout layout) {
    std::uint32_t format = kDtSingleLine;
    if (alignment == taLeftJustify) format |= kDtLeft;
    else if (alignment == taRightJustify) format |= kDtRight;
    else format |= kDtCenter;
    if (layout == tlTop) format |= kDtTop;
    else if (layout == tlBottom) format |= kDtBottom;
    else format |= kDtVCenter;
    return format;
}

std::uint32_t MeasureFormat(std::uint32_t format) { return (format & ~(kDtVCenter | kDtBottom)) | kDtCalcRect; }

TRect ListItemTextRect(const TRect& item, const ItemMargins& margins) {
    return Rect(item.Left + margins.left, item.Top + margins.top, item.Right - margins.right,
                item.Bottom - margins.bottom);
}

TRect PlainItemTextRect(const TRect& textRect) {
    return Rect(textRect.Left + 2, textRect.Top + 2, textRect.Right - 3, textRect.Bottom - 3);
}

int MeasuredItemHeight(int proposed, int textHeight, const ItemMargins& margins) {
    // The 5 is the 2 above and 3 below that PlainItemTextRect takes off, so a 13-high text without
    // margins needs 18.
    const int need = textHeight + 5 + margins.top + margins.bottom;
    return proposed < need ? need : proposed;
}

int DropDownHeight(int fullHeight, std::uint32_t elapsed) {
    if (elapsed >= kDropDownMilliseconds) return fullHeight;
    // Floating point keeps the fraction: height 200 at 62 ms gives k = 0.0256 and a result of 49.
    const double k = 2.0 * fullHeight / 15625.0;   // 15625 = 125²
    const double e = elapsed;
    return static_cast<int>(e * k * e * 0.5);
}

bool IsDroppedDuringOpening(std::uint32_t message) { return message >= 0x200 && message <= 0x20E; }

bool IsInDropDown(TPoint point, TPoint listPos, TSize panel) {
    // The panel's corner is at -listPos in list coordinates: with listPos.X 3 and width 100, x
    // runs from -3 to 99.
    return -listPos.X <= point.X && point.X < panel.cx && -listPos.Y <= point.Y && point.Y < panel.cy;
}

int TopIndexAfterHover(int hoveredItem, int topIndex) {
    return hoveredItem == topIndex && topIndex > 0 ? topIndex - 1 : topIndex;
}

PointerActions ListPointerTracker::DropDown() {
    FCaptured = true;
    // CloseUp leaves this flag alone, so a leftover one would make the next opening's first leave
    // count as the second.
    FLeavePending = false;
    return PointerActions{false, true, LeaveWatch::None};
}

PointerActions ListPointerTracker::CloseUp() {
    FCaptured = false;
    return PointerActions{true, false, LeaveWatch::None};
}

PointerActions ListPointerTracker::MoveInside() {
    // Reads FCaptured before it is cleared, so only the first move after a capture asks for
    // release.
    PointerActions actions{FCaptured, false, LeaveWatch::ClientArea};
    FCaptured = false;
    FLeavePending = false;
    return actions;
}

PointerActions ListPointerTracker::Leave(bool listVisible, LeaveWatch other) {
    if (!listVisible) return PointerActions{};
    // Still pending means no move came since the first leave, so the pointer is in neither area.
    if (FLeavePending) {
        FCaptured = true;
        return PointerActions{false, true, LeaveWatch::None};
    }
    FLeavePending = true;
    return PointerActions{false, false, other};
}

PointerActions ListPointerTracker::ClientLeave(bool listVisible) { return Leave(listVisible, LeaveWatch::NonClientArea); }

PointerActions ListPointerTracker::NonClientLeave(bool listVisible) { return Leave(listVisible, LeaveWatch::ClientArea); }

PointerActions ListPointerTracker::NonClientMove() {
    FLeavePending = false;
    return PointerActions{false, false, LeaveWatch::NonClientArea};
}

int NormalizedItemIndex(int index, int count) { return index < -1 || index >= count ? -1 : index; }

bool ComboChoice::CommitFromList(int listCurrent, int count) {
    const int index = NormalizedItemIndex(listCurrent, count);
    if (index == -1) return false;
    FIndex = index;
    return true;
}

bool ComboChoice::Set(int index, int count) {
    const int wanted = NormalizedItemIndex(index, count);
    // Index normalises the stored value too: a stored 5 with 3 items equals -1 here.
    if (wanted == Index(count)) return false;
    FIndex = wanted;
    return true;
}

}  // namespace lm
