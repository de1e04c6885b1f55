#pragma once
// The key box's rules that need no window: the drop-down's growth, its hit area,
// which item counts as chosen and when OnChange fires, and how the drop-down
// list places and measures its item texts.
#include <cstdint>

#include "Controls_logic.h"
#include "Types.h"

namespace lm {

// ---- Drop-down list items -------------------------------------------------------

// DrawText flags, spelled out so that this file needs no system header.
constexpr std::uint32_t kDtLeft = 0x0;
constexpr std::uint32_t kDtCenter = 0x1;
constexpr std::uint32_t kDtRight = 0x2;
constexpr std::uint32_t kDtTop = 0x0;
constexpr std::uint32_t kDtVCenter = 0x4;
constexpr std::uint32_t kDtBottom = 0x8;
constexpr std::uint32_t kDtSingleLine = 0x20;
constexpr std::uint32_t kDtCalcRect = 0x400;

// Single line; an alignment or layout outside the known values centres.
std::uint32_t ListItemTextFormat(TAlignment alignment, TTextLayout layout);

// The flags that measure a text drawn with format. The vertical placement is left
// out: Wine applies it to a single-line measure too, and the item would then grow
// with the proposed height instead of the text's.
std::uint32_t MeasureFormat(std::uint32_t format);

struct ItemMargins {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// The item's rectangle less the margins.
TRect ListItemTextRect(const TRect& item, const ItemMargins& margins);

// Where an unselected item's text goes: 2 in from the left and top, 3 from the
// right and bottom. The selected item's glow needs that room, so it draws without it.
TRect PlainItemTextRect(const TRect& textRect);

// The height an item is given: the proposed one, or more when the measured text
// with 5 of air and the top and bottom margins needs it.
int MeasuredItemHeight(int proposed, int textHeight, const ItemMargins& margins);

// ---- Drop-down animation and hit area --------------------------------------------

constexpr std::uint32_t kDropDownMilliseconds = 125;

// The panel's height after elapsed ms of the opening: fullHeight × e² / 125²,
// truncated; the full height once the opening is over.
int DropDownHeight(int fullHeight, std::uint32_t elapsed);

// The mouse messages, wheels included, that the opening drops (0x200 to 0x20E).
bool IsDroppedDuringOpening(std::uint32_t message);

// Whether a point in the list's client coordinates lies in the drop-down: from
// the panel's left and top edges (the list sits at listPos in the panel) to the
// panel's width and height measured from the list's origin.
bool IsInDropDown(TPoint point, TPoint listPos, TSize panel);

// Hovering the list's top visible row scrolls the list up by one row a move.
int TopIndexAfterHover(int hoveredItem, int topIndex);

// What the open list does with the mouse capture and the leave notifications. The
// list holds the capture while the pointer is away from it, so that a press
// anywhere outside reaches it; over the list (client area or frame and scroll bar)
// it lets go and works as a plain list.
enum class LeaveWatch { None, ClientArea, NonClientArea };

struct PointerActions {
    bool releaseCapture = false;
    bool takeCapture = false;
    LeaveWatch watch = LeaveWatch::None;
};

class ListPointerTracker {
public:
    bool Captured() const { return FCaptured; }
    bool LeavePending() const { return FLeavePending; }

    PointerActions DropDown();
    // Releases the capture whether or not it is held.
    PointerActions CloseUp();
    // A move over the drop-down.
    PointerActions MoveInside();
    // The pointer left the client area, or the frame and scroll bar; only while the
    // list is visible. The second leave takes the capture back.
    PointerActions ClientLeave(bool listVisible);
    PointerActions NonClientLeave(bool listVisible);
    PointerActions NonClientMove();

private:
    PointerActions Leave(bool listVisible, LeaveWatch other);

    bool FCaptured = false;
    bool FLeavePending = false;
};

// ---- Chosen item -----------------------------------------------------------------

// An index below -1 or at or above count means no item.
int NormalizedItemIndex(int index, int count);

// The item the box shows, the one that counts as chosen. The list's own current
// item follows the pointer while the list is open, so it is not the chosen one
// until a release commits it; a close without a choice puts it back to this one.
class ComboChoice {
public:
    int Index(int count) const { return NormalizedItemIndex(FIndex, count); }

    // A release inside the drop-down on the list's current item: true when that
    // commits a choice (OnChange fires, also for the item chosen before).
    bool CommitFromList(int listCurrent, int count);

    // An index given by the program: false when it is the chosen one already
    // (after normalising), else it becomes the chosen one.
    bool Set(int index, int count);

private:
    int FIndex = -1;
};

}  // namespace lm
