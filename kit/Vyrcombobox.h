#pragma once
// The key box's drop-down list: an owner-drawn list box whose items are measured
// and drawn by an attached object.
#include "Classes.h"
#include "Graphics.h"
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

// The key box's opening: the drop-down panel grows from 0 to its height over
// 125 ms while this thread's messages are handled here, all but the mouse
// messages, which are dropped. A WM_QUIT taken here is posted again and ends the
// opening at once. tickCount is GetTickCount unless a test gives its own clock.
using TickSource = std::uint32_t (*)();
void AnimateDropDownPanel(TControl* panel, TickSource tickCount = nullptr);

}  // namespace lm
