#pragma once
// The platform-free side of the controls: the enumerations that the controls and
// their users share, and the rules for input state, hit tests and text placement.
#include <cstdint>
#include <set>
#include <vector>

#include "Types.h"

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateFlag { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = std::set<TShiftStateFlag>;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout : std::uint8_t { tlTop, tlCenter, tlBottom };
enum TEllipsisPosition { epNone, epPathEllipsis, epEndEllipsis, epWordEllipsis };
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

enum TOwnerDrawStateFlag {
    odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odHotLight, odInactive,
    odNoAccel, odNoFocusRect, odReserved1, odReserved2, odComboBoxEdit
};
using TOwnerDrawState = std::set<TOwnerDrawStateFlag>;

// The key-state word of a mouse message (MK_LBUTTON 0x01, MK_RBUTTON 0x02, MK_SHIFT
// 0x04, MK_CONTROL 0x08, MK_MBUTTON 0x10); Alt is not in it and comes separately.
TShiftState ShiftStateFromMouseKeys(std::uint32_t keys, bool altDown);

// The itemState of a DRAWITEMSTRUCT (ODS_* bits) as a set.
TOwnerDrawState OwnerDrawStateFromItemState(std::uint32_t itemState);

// A child that may take the mouse: its bounds in the parent's client area.
struct MouseTarget {
    TRect bounds;
    bool visible = true;
    bool enabled = true;
};
// The index of the topmost target (the last in the list) that is visible, enabled
// and holds point; -1 when none does.
int TopmostTargetAt(const std::vector<MouseTarget>& targets, TPoint point);

// Where a block of text starts vertically in a box of boxHeight: at the top, centred
// (the spare height halved, truncated) or at the bottom.
int TextTopInBox(TTextLayout layout, int boxHeight, int textHeight);

// The DrawText format of a label's caption.
std::uint32_t LabelTextFormat(TAlignment alignment, bool wordWrap, bool showAccelChar, TEllipsisPosition ellipsis);

// The border of a form (all six) or of a panel (bsNone, bsSingle).
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;
