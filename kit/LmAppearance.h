#pragma once
// The state bitmaps of the skinned buttons by check group and visual state, with
// their fallbacks when a state has no picture.
#include <array>
#include <cstdint>
#include <memory>

#include "Classes.h"
#include "Graphics.h"
#include "LmButton_logic.h"

namespace lm {

// (Sender, image index): 0-5 the states of the unchecked set, 6 + state of the
// checked set, 12 + state of a check box's gray set.
using TAppearanceChangeEvent = TEvent<TObject*, std::int32_t>;

class LmCtrlAppearance : public TPersistent {
public:
    LmCtrlAppearance() = default;
    LmCtrlAppearance(const LmCtrlAppearance&) = delete;
    LmCtrlAppearance& operator=(const LmCtrlAppearance&) = delete;

    // The bitmap to draw for the group and state, with its image index. Always
    // one of the appearance's own bitmaps, possibly empty; callers copy it before
    // drawing on it.
    virtual TBitmap* GetBitmap(std::int32_t group, std::int32_t state, std::int32_t& index) = 0;
};

// Six state bitmaps. A state without a picture falls back: Sunken, Focused and
// Active to Hovered, Hovered and Disabled to Raised; a state outside 0-5 is Raised.
class LmButtonAppearance : public LmCtrlAppearance {
public:
    static constexpr std::int32_t kStateCount = 6;

    explicit LmButtonAppearance(TAppearanceChangeEvent onChange);
    ~LmButtonAppearance() override;

    // The state bitmaps themselves: a picture loaded into one fires OnChange
    // with its state's index.
    TBitmap* GetRaised() const { return FBitmaps[kRaised].get(); }
    TBitmap* GetSunken() const { return FBitmaps[kSunken].get(); }
    TBitmap* GetHovered() const { return FBitmaps[kHovered].get(); }
    TBitmap* GetDisabled() const { return FBitmaps[kDisabled].get(); }
    TBitmap* GetFocused() const { return FBitmaps[kFocused].get(); }
    TBitmap* GetActive() const { return FBitmaps[kActive].get(); }
    // Copies the bitmap (null empties the state); OnChange then fires twice.
    void SetRaised(TBitmap* bitmap) { SetBitmap(kRaised, bitmap); }
    void SetSunken(TBitmap* bitmap) { SetBitmap(kSunken, bitmap); }
    void SetHovered(TBitmap* bitmap) { SetBitmap(kHovered, bitmap); }
    void SetDisabled(TBitmap* bitmap) { SetBitmap(kDisabled, bitmap); }
    void SetFocused(TBitmap* bitmap) { SetBitmap(kFocused, bitmap); }
    void SetActive(TBitmap* bitmap) { SetBitmap(kActive, bitmap); }
    void SetBitmap(std::int32_t index, TBitmap* bitmap);

    // The group is not used.
    TBitmap* GetBitmap(std::int32_t group, std::int32_t state, std::int32_t& index) override;

    void BitmapChanged(TObject* sender);

    TAppearanceChangeEvent OnChange;

protected:
    void AssignTo(TPersistent* dest) override;

private:
    std::array<std::unique_ptr<TBitmap>, kStateCount> FBitmaps;
};

// An Unchecked and a Checked set; the Checked set's changes report 6 + state.
class LmRadioButtonAppearance : public LmCtrlAppearance {
public:
    explicit LmRadioButtonAppearance(TAppearanceChangeEvent onChange);
    ~LmRadioButtonAppearance() override;

    LmButtonAppearance* GetUnchecked() const { return FUnchecked.get(); }
    void SetUnchecked(LmButtonAppearance* appearance) { FUnchecked->Assign(appearance); }
    LmButtonAppearance* GetChecked() const { return FChecked.get(); }
    void SetChecked(LmButtonAppearance* appearance) { FChecked->Assign(appearance); }

    // Group 1 draws from the Checked set (index 6 + state) unless its bitmap is
    // empty; otherwise, and for any other group, from the Unchecked set.
    TBitmap* GetBitmap(std::int32_t group, std::int32_t state, std::int32_t& index) override;

    void AppearanceChanged(TObject* sender, std::int32_t index);

    TAppearanceChangeEvent OnChange;

protected:
    void AssignTo(TPersistent* dest) override;

private:
    std::unique_ptr<LmButtonAppearance> FChecked;
    std::unique_ptr<LmButtonAppearance> FUnchecked;
};

// Unchecked, Checked and Gray sets; Checked's changes report 6 + state, Gray's
// 12 + state. Grayed (group 2) is drawn from the Unchecked set like group 0.
class LmCheckBoxAppearance : public LmCtrlAppearance {
public:
    explicit LmCheckBoxAppearance(TAppearanceChangeEvent onChange);
    ~LmCheckBoxAppearance() override;

    LmButtonAppearance* GetUnchecked() const { return FUnchecked.get(); }
    void SetUnchecked(LmButtonAppearance* appearance) { FUnchecked->Assign(appearance); }
    LmButtonAppearance* GetChecked() const { return FChecked.get(); }
    void SetChecked(LmButtonAppearance* appearance) { FChecked->Assign(appearance); }
    LmButtonAppearance* GetGray() const { return FGray.get(); }
    void SetGray(LmButtonAppearance* appearance) { FGray->Assign(appearance); }

    TBitmap* GetBitmap(std::int32_t group, std::int32_t state, std::int32_t& index) override;

    void AppearanceChanged(TObject* sender, std::int32_t index);

    TAppearanceChangeEvent OnChange;

protected:
    void AssignTo(TPersistent* dest) override;

private:
    std::unique_ptr<LmButtonAppearance> FChecked;
    std::unique_ptr<LmButtonAppearance> FUnchecked;
    std::unique_ptr<LmButtonAppearance> FGray;
};

}  // namespace lm
