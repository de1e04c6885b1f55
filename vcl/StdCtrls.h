#pragma once
// Standard controls: TLabel (a caption painted by its parent) and TListBox (the
// system's list box, owner-drawn when asked).
#include <vector>

#include "Controls.h"

// A caption without a window. With AutoSize it takes the size of its text (with
// WordWrap it keeps its width and takes the height); Layout places the text
// vertically; with Transparent the parent's drawing shows around the text.
class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* owner);

    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    TEllipsisPosition EllipsisPosition() const { return FEllipsisPosition; }
    void SetEllipsisPosition(TEllipsisPosition value);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool value);

    bool CanAutoSize(int& newWidth, int& newHeight) override;

protected:
    void Paint() override;
    void TextChanged() override;
    void FontChangedHook() override;

private:
    // The caption's extent with the label's font: within width when wrapping.
    TRect MeasureText(int width);
    void Changed();

    bool FTransparent = false;
    bool FWordWrap = false;
    TTextLayout FLayout = tlTop;
    TAlignment FAlignment = taLeftJustify;
    TEllipsisPosition FEllipsisPosition = epNone;
    bool FShowAccelChar = true;
};

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };

class TListBox;

// The items of a list box; they are kept while the list box has no window.
class TListBoxStrings {
public:
    explicit TListBoxStrings(TListBox* list) : FList(list) {}

    int Count() const { return static_cast<int>(FItems.size()); }
    // Raises an Exception for an index outside 0 .. Count - 1.
    const UnicodeString& Strings(int index) const;
    const UnicodeString& operator[](int index) const { return Strings(index); }
    int Add(const UnicodeString& text);
    void Insert(int index, const UnicodeString& text);
    void Delete(int index);
    void Clear();
    int IndexOf(const UnicodeString& text) const;

private:
    friend class TListBox;
    void CheckIndex(int index) const;

    TListBox* FList;
    std::vector<UnicodeString> FItems;
};

class TListBox : public TWinControl {
public:
    explicit TListBox(TComponent* owner);
    ~TListBox() override;

    TListBoxStrings* Items() const { return FItems.get(); }
    // -1 when no item is current. Setting an index outside the items makes none current.
    int ItemIndex();
    void SetItemIndex(int value);
    int TopIndex();
    void SetTopIndex(int value);
    // The item at a point of the client area; with existing, -1 below the last
    // item, else the item count there.
    int ItemAtPos(TPoint pos, bool existing);
    TRect ItemRect(int index);

    TListBoxStyle Style() const { return FStyle; }
    void SetStyle(TListBoxStyle value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int value);

    TCanvas* Canvas() const { return FCanvas.get(); }

    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

protected:
    friend class TListBoxStrings;

    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void Dispatch(TMessage& message) override;
    virtual void DrawItem(int index, TRect rect, TOwnerDrawState state);
    virtual void MeasureItem(int index, int& height);

private:
    void CNDrawItem(TMessage& message);
    void CNMeasureItem(TMessage& message);
    void CNCtlColorListBox(TMessage& message);
    void RecreateWithNewStyle();

    std::unique_ptr<TListBoxStrings> FItems;
    std::unique_ptr<TControlCanvas> FCanvas;
    TListBoxStyle FStyle = lbStandard;
    TBorderStyle FBorderStyle = bsSingle;
    int FItemHeight = 16;
    int FItemIndex = -1;   // while there is no window
    int FTopIndex = 0;
};
