/*
 * Pure functions that turn Windows bit masks into sets of flags, pick the child under a point, and
 * work out text placement and DrawText flags. They share no mutable state and call neither each
 * other nor Windows, so each result depends on the arguments alone.
 */
#include "Controls_logic.h"

namespace {

// The DrawText flags, as the system defines them.
constexpr std::uint32_t kDtCenter = 0x01;
constexpr std::uint32_t kDtRight = 0x02;
constexpr std::uint32_t kDtWordBreak = 0x10;
constexpr std::uint32_t kDtExpandTabs = 0x40;
constexpr std::uint32_t kDtNoPrefix = 0x800;
constexpr std::uint32_t kDtPathEllipsis = 0x4000;
constexpr std::uint32_t kDtEndEllipsis = 0x8000;
constexpr std::uint32_t kDtWordEllipsis = 0x40000;

}  // namespace

TShiftState ShiftStateFromMouseKeys(std::uint32_t keys, bool altDown) {
    struct Bit {
        std::uint32_t mask;
        TShiftStateFlag flag;
    };
    static const Bit kBits[] = {{0x01, ssLeft}, {0x02, ssRight}, {0x04, ssShift}, {0x08, ssCtrl}, {0x10, ssMiddle}};
    TShiftState state;
    // Bits outside the table are ignored; keys 0x09 gives ssLeft and ssCtrl. ssDouble has no bit
    // here, so a caller that needs it must add it.
    for (const Bit& bit : kBits)
        if (keys & bit.mask) state.insert(bit.flag);
    if (altDown) state.insert(ssAlt);
    return state;
}

TOwnerDrawState OwnerDrawStateFromItemState(std::uint32_t itemState) {
    struct Bit {
        std::uint32_t mask;
        TOwnerDrawStateFlag flag;
    };
    // Each flag's enum position is its bit number (odComboBoxEdit is 12, 0x1000). The two reserved
    // flags, bits 10 and 11, are left out and never reported.
    static const Bit kBits[] = {{0x0001, odSelected}, {0x0002, odGrayed},   {0x0004, odDisabled},
                                {0x0008, odChecked},  {0x0010, odFocused},  {0x0020, odDefault},
                                {0x0040, odHotLight}, {0x0080, odInactive}, {0x0100, odNoAccel},
                                {0x0200, odNoFocusRect}, {0x1000, odComboBoxEdit}};
    TOwnerDrawState state;
    for (const Bit& bit : kBits)
        if (itemState & bit.mask) state.insert(bit.flag);
    return state;
}

int TopmostTargetAt(const std::vector<MouseTarget>& targets, TPoint point) {
    // The index is signed so that the loop can end below zero; an empty list goes straight to -1.
    for (int i = static_cast<int>(targets.size()) - 1; i >= 0; --i) {
        const MouseTarget& target = targets[static_cast<std::size_t>(i)];
        if (target.visible && target.enabled && target.bounds.Contains(point)) return i;
    }
    return -1;
}

int TextTopInBox(TTextLayout layout, int boxHeight, int textHeight) {
    switch (layout) {
    // Text taller than the box gives a negative top: box 10 and text 15 give -2 centred, -5 at the
    // bottom.
    case tlCenter: return (boxHeight - textHeight) / 2;
    case tlBottom: return boxHeight - textHeight;
    default: return 0;
    }
}

std::uint32_t LabelTextFormat(TAlignment alignment, bool wordWrap, bool showAccelChar, TEllipsisPosition ellipsis) {
    std::uint32_t format = kDtExpandTabs;
    if (alignment == taRightJustify) format |= kDtRight;
    if (alignment == taCenter) format |= kDtCenter;
    if (wordWrap) format |= kDtWordBreak;
    // Without this flag DrawText takes "&" as a mark to underline the next character instead of
    // drawing it.
    if (!showAccelChar) format |= kDtNoPrefix;
    switch (ellipsis) {
    case epPathEllipsis: format |= kDtPathEllipsis; break;
    case epEndEllipsis: format |= kDtEndEllipsis; break;
    case epWordEllipsis: format |= kDtWordEllipsis; break;
    default: break;
    }
    return format;
}
