/*
 * Keeps the skin pictures of the buttons and decides which one is drawn for a group and state.
 * Changes travel outwards: a bitmap tells its button appearance, which finds the state index; a
 * radio or check box appearance adds the offset of the set and passes the notice to its own
 * OnChange. Look-ups travel inwards, each set applying its own fallbacks before the unchecked set
 * is tried in place of the checked one.
 */
#include "LmAppearance.h"

#include "bitmaptools.h"

namespace lm {

// ---- LmButtonAppearance ------------------------------------------------------------

LmButtonAppearance::LmButtonAppearance(TAppearanceChangeEvent onChange) : OnChange(onChange) {
    // The bitmap objects are made once and later only have content assigned to them, so a pointer
    // from a getter holds for the life of the appearance.
    for (std::unique_ptr<TBitmap>& bitmap : FBitmaps) {
        bitmap = std::make_unique<TBitmap>();
        bitmap->OnChange = TNotifyEvent(this, &LmButtonAppearance::BitmapChanged);
    }
}

LmButtonAppearance::~LmButtonAppearance() = default;

void LmButtonAppearance::SetBitmap(std::int32_t index, TBitmap* bitmap) {
    // An index outside 0-5 throws std::out_of_range before anything is changed; a negative one
    // becomes a huge unsigned value and throws too.
    FBitmaps.at(std::size_t(index))->Assign(bitmap);
    OnChange(this, index);
}

// Finds the state by comparing addresses; a sender that is none of the six bitmaps is ignored.
void LmButtonAppearance::BitmapChanged(TObject* sender) {
    for (std::int32_t i = 0; i < kStateCount; ++i)
        if (FBitmaps[std::size_t(i)].get() == sender) OnChange(this, i);
}

TBitmap* LmButtonAppearance::GetBitmap(std::int32_t group, std::int32_t state, std::int32_t& index) {
    // The unsigned comparison also catches negative states: -1 becomes 4294967295 and is treated
    // as Raised.
    if (std::uint32_t(state) >= std::uint32_t(kStateCount)) state = kRaised;
    TBitmap* bitmap = FBitmaps[std::size_t(state)].get();
    // Raised is accepted even when empty, which ends the recursion and means the result is never
    // null.
    if (!IsBitmapEmpty(bitmap) || state == kRaised) {
        index = state;
        return bitmap;
    }
    // A Focused state without a picture tries Hovered and then Raised, so there are at most two
    // steps. The index reports the state whose bitmap was found, not the one asked for.
    const std::int32_t fallback = state == kHovered || state == kDisabled ? kRaised : kHovered;
    return GetBitmap(group, fallback, index);
}

void LmButtonAppearance::AssignTo(TPersistent* dest) {
    auto* target = dynamic_cast<LmButtonAppearance*>(dest);
    if (!target) {
        TPersistent::AssignTo(dest);
        return;
    }
    // Only pictures are copied: the target keeps its bitmap objects and its own OnChange.
    for (std::size_t i = 0; i < FBitmaps.size(); ++i) target->FBitmaps[i]->Assign(FBitmaps[i].get());
}

// ---- LmRadioButtonAppearance -------------------------------------------------------

LmRadioButtonAppearance::LmRadioButtonAppearance(TAppearanceChangeEvent onChange) : OnChange(onChange) {
    // One handler serves both sets and tells them apart by the sender.
    const TAppearanceChangeEvent changed(this, &LmRadioButtonAppearance::AppearanceChanged);
    FUnchecked = std::make_unique<LmButtonAppearance>(changed);
    FChecked = std::make_unique<LmButtonAppearance>(changed);
}

LmRadioButtonAppearance::~LmRadioButtonAppearance() = default;

void LmRadioButtonAppearance::AppearanceChanged(TObject* sender, std::int32_t index) {
    // State 2 of the checked set leaves here as 8, while the unchecked set's indexes pass
    // unchanged.
    if (sender == FChecked.get()) index += kCheckedSetOffset;
    OnChange(this, index);
}

namespace {

// Shared by the radio button and check box appearances: group 1 from the
// checked set unless its bitmap is empty, otherwise from the unchecked set.
TBitmap* CheckedOrUnchecked(LmButtonAppearance* checked, LmButtonAppearance* unchecked, std::int32_t group,
                                   std::int32_t state, std::int32_t& index) {
    index = state;
    if (group == kCheckedGroup) {
        TBitmap* bitmap = checked->GetBitmap(group, state, index);
        // The checked set has already tried its own fallbacks here. With only a checked Raised
        // picture, a disabled checked button shows that one and not the unchecked Disabled
        // picture; the unchecked set steps in only when the checked Raised is empty as well.
        if (!IsBitmapEmpty(bitmap)) {
            index += kCheckedSetOffset;
            return bitmap;
        }
    }
    // Writes the index afresh, so nothing is left of a failed try in the checked set.
    return unchecked->GetBitmap(group, state, index);
}

}  // namespace

TBitmap* LmRadioButtonAppearance::GetBitmap(std::int32_t group, std::int32_t state, std::int32_t& index) {
    return CheckedOrUnchecked(FChecked.get(), FUnchecked.get(), group, state, index);
}

void LmRadioButtonAppearance::AssignTo(TPersistent* dest) {
    auto* target = dynamic_cast<LmRadioButtonAppearance*>(dest);
    if (!target) {
        TPersistent::AssignTo(dest);
        return;
    }
    // Each set is copied into the target's existing set, so the target's change wiring and set
    // offsets stay as they were.
    target->FUnchecked->Assign(FUnchecked.get());
    target->FChecked->Assign(FChecked.get());
}

// ---- LmCheckBoxAppearance ----------------------------------------------------------

LmCheckBoxAppearance::LmCheckBoxAppearance(TAppearanceChangeEvent onChange) : OnChange(onChange) {
    const TAppearanceChangeEvent changed(this, &LmCheckBoxAppearance::AppearanceChanged);
    FUnchecked = std::make_unique<LmButtonAppearance>(changed);
    FChecked = std::make_unique<LmButtonAppearance>(changed);
    FGray = std::make_unique<LmButtonAppearance>(changed);
}

LmCheckBoxAppearance::~LmCheckBoxAppearance() = default;

void LmCheckBoxAppearance::AppearanceChanged(TObject* sender, std::int32_t index) {
    // A sender matches at most one of the two sets, so the offsets are never added together.
    if (sender == FChecked.get()) index += kCheckedSetOffset;
    if (sender == FGray.get()) index += kGraySetOffset;
    OnChange(this, index);
}

// Group 2 (grayed) is served like group 0: the Gray set is never drawn.
TBitmap* LmCheckBoxAppearance::GetBitmap(std::int32_t group, std::int32_t state, std::int32_t& index) {
    return CheckedOrUnchecked(FChecked.get(), FUnchecked.get(), group, state, index);
}

void LmCheckBoxAppearance::AssignTo(TPersistent* dest) {
    auto* target = dynamic_cast<LmCheckBoxAppearance*>(dest);
    if (!target) {
        TPersistent::AssignTo(dest);
        return;
    }
    target->FUnchecked->Assign(FUnchecked.get());
    target->FChecked->Assign(FChecked.get());
    target->FGray->Assign(FGray.get());
}

}  // namespace lm
