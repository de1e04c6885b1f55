#pragma once
// The key box's drop-down list: an owner-drawn list box whose items are measured
// and drawn by an attached object.
#include <array>
#include <memory>

#include "Classes.h"
#include "ExtCtrls.h"
#include "Graphics.h"
#include "LmButton.h"
#include "LmImage.h"
#include "StdCtrls.h"
#include "Vyrcombobox_logic.h"

namespace lm {

// Takes over a list box's owner-draw events and its background erase, and routes
// them to virtual operations. There is no detach: the object must outlive the list
// box it is attached to.
class TListBoxOwnerDraw {
public:
    TListBoxOwnerDraw() = default;
    TListBoxOwnerDraw(const TListBoxOwnerDraw&) = delete;
    TListBoxOwnerDraw& operator=(const TListBoxOwnerDraw&) = delete;
    virtual ~TListBoxOwnerDraw() = default;

    virtual void DrawItem(TListBox* list, int index, TRect rect, TOwnerDrawState state) = 0;
    virtual void MeasureItem(TListBox* list, int index, int& height) = 0;
    virtual void EraseBackground(TMessage& message);
    virtual void AfterAttach(TListBox* list);
    virtual void Reserved();

    // The list box's draw, measure and window-procedure handlers give way to this
    // object's; the window procedure it had still gets every message passed on.
    void Attach(TListBox* list);

protected:
    void CallSavedWindowProc(TMessage& message);
    TListBox* List() const { return FList; }

private:
    void DrawItemHook(TWinControl* control, int index, TRect rect, TOwnerDrawState state);
    void MeasureItemHook(TWinControl* control, int index, int& height);
    void WindowProcHook(TMessage& message);

    TDrawItemEvent FSavedDrawItem;
    TMeasureItemEvent FSavedMeasureItem;
    TWndMethod FSavedWindowProc;
    TListBox* FList = nullptr;
};

// The key box's list: items filled in the selected colour or the list's own, the
// selected item's text with a dark glow, every item at least as tall as its text.
class VyrComboBoxOwnerDraw : public TListBoxOwnerDraw {
public:
    void DrawItem(TListBox* list, int index, TRect rect, TOwnerDrawState state) override;
    void MeasureItem(TListBox* list, int index, int& height) override;
    void EraseBackground(TMessage& message) override;

    virtual void DrawItemBackground(TCanvas* canvas, const TRect& rect, TOwnerDrawState state);
    virtual void DrawItemText(TCanvas* canvas, const UnicodeString& text, const TRect& rect, TOwnerDrawState state);
    virtual std::uint32_t GetTextFormat(TAlignment alignment, TTextLayout layout);
    virtual TRect GetTextRect(const TRect& rect);

    void SetSelectedColor(TColor value) { FSelectedColor = value; }
    void SetLeftMargin(int value) { FMargins.left = value; }

private:
    TColor FSelectedColor = clHighlight;
    TAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlCenter;
    ItemMargins FMargins;
};

// The key box: an edit part (a picture with a label for the chosen text), a drop
// button and a drop-down panel with the list, placed side by side on a parent.
// It has no window of its own. A descendant supplies the skin: the parts'
// files, sizes and positions, laid out from (0, 0); SetLeft and SetTop move them.
//
// The parts are owned by the owner given to Initialize (the list and the
// background by the panel) and freed by this object's destructor, so it must be
// destroyed before that owner, or not at all.
class DvComboBoxBase {
public:
    DvComboBoxBase();
    DvComboBoxBase(const DvComboBoxBase&) = delete;
    DvComboBoxBase& operator=(const DvComboBoxBase&) = delete;
    virtual ~DvComboBoxBase();

    // Builds the parts from the skin folder. A skin file that cannot be opened
    // raises EFOpenError and leaves the box partly built.
    virtual void Initialize(TComponent* owner, const UnicodeString& skinFolder);
    virtual void SetEnabled(bool value);
    virtual void SetLeft(int value);
    virtual void SetTop(int value);
    // The picture of the parent beneath the drop button, for its blending; not owned.
    virtual void SetInputBkgnd(TBitmap* bitmap);
    // reason: 1 chosen in the list, 2 set by SetItemIndex. A negative index or
    // one outside the items shows no text.
    virtual void UpdateText(int reason, int index);

    void SetParent(TWinControl* parent);
    // Shows or hides the edit part and the drop button; the panel is hidden either way.
    void SetVisible(bool value);
    bool Visible() const { return FVisible; }
    bool Enabled() const { return FEnabled; }
    int Left() const { return FLeft; }
    int Top() const { return FTop; }

    // The text's font; it may be changed in place, and the list follows it.
    TFont* GetFont();
    void SetFont(TFont* font);
    // The list's height; the panel grows or shrinks with it.
    void SetDropDownHeight(int height);

    // The items, added by the caller in display order.
    TListBoxStrings* GetItems();
    // The chosen item, the one the text shows; -1 for none.
    int GetItemIndex();
    // An index outside the items counts as -1. Nothing happens when it is the
    // chosen one already; otherwise it becomes the chosen one and OnChange fires.
    void SetItemIndex(int index);
    UnicodeString GetText();

    void DropDown();
    void CloseUp();

    // The parts, for the program's layout and for tests; null before Initialize.
    LmImage* EditImage() const { return FEditImage; }
    LmButton* DropButton() const { return FDropButton; }
    TLabel* TextLabel() const { return FTextLabel; }
    TPanel* Panel() const { return FPanel; }
    TListBox* List() const { return FList; }
    TImage* DropDownBackground() const { return FDropDownBackground; }
    TBitmap* EnabledEditBitmap() const { return FEnabledEditBitmap.get(); }
    TBitmap* DisabledEditBitmap() const { return FDisabledEditBitmap.get(); }

    // Sender: the list box.
    TNotifyEvent OnDropDown;
    TNotifyEvent OnChange;

protected:
    virtual void CreateDropButton(TComponent* owner) = 0;
    virtual void CreateEditPart(TComponent* owner) = 0;
    virtual void CreateDropDownList(TComponent* owner) = 0;
    virtual void PaintDropDownBackground() = 0;

    void AnimateDropDown();
    // A point in the list's client coordinates.
    bool IsInDropDown(int x, int y);
    void TrackListLeave(bool nonClient);

    void DropButtonMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void ListMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void ListMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void ListMouseMove(TObject* sender, TShiftState shift, int x, int y);
    void ListWindowProc(TMessage& message);
    void LabelFontChanged(TObject* sender);

    const UnicodeString& SkinFolder() const { return FSkinFolder; }

    LmButton* FDropButton = nullptr;
    TListBox* FList = nullptr;
    LmImage* FEditImage = nullptr;
    std::unique_ptr<TBitmap> FEnabledEditBitmap;
    std::unique_ptr<TBitmap> FDisabledEditBitmap;
    TImage* FDropDownBackground = nullptr;
    TLabel* FTextLabel = nullptr;
    TPanel* FPanel = nullptr;
    std::unique_ptr<VyrComboBoxOwnerDraw> FOwnerDraw;

private:
    void ListMouseLeave();
    void ListNcMouseMove();
    void ListNcMouseLeave();
    void Apply(const PointerActions& actions);
    int ItemCount() const;
    // The parts that SetParent, SetLeft and SetTop move; null before Initialize.
    std::array<TControl*, 4> PlacedParts() const;

    UnicodeString FSkinFolder;
    ComboChoice FChoice;
    bool FVisible = false;
    bool FEnabled = true;
    int FLeft = 0;
    int FTop = 0;
    ListPointerTracker FPointer;
    TWndMethod FSavedListWindowProc;
};

// The regular skin: combobox_bg01.png (combobox_bg01_un.png disabled) with the
// text, the down_button_*.png drop button to its right, and a drop-down panel
// of combo_bg_middle.bmp over combo_bg_down.bmp below them.
class VyrComboBoxRegular : public DvComboBoxBase {
public:
    VyrComboBoxRegular() = default;
    ~VyrComboBoxRegular() override;

protected:
    void CreateDropButton(TComponent* owner) override;
    void CreateEditPart(TComponent* owner) override;
    void CreateDropDownList(TComponent* owner) override;
    void PaintDropDownBackground() override;
};

// The key box's opening: the drop-down panel grows from 0 to its height over
// 125 ms while this thread's messages are handled here, all but the mouse
// messages, which are dropped. A WM_QUIT taken here is posted again and ends the
// opening at once. tickCount is GetTickCount unless a test gives its own clock.
using TickSource = std::uint32_t (*)();
void AnimateDropDownPanel(TControl* panel, TickSource tickCount = nullptr);

}  // namespace lm
