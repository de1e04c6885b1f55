/*
 * Paints a caption directly in its parent's area and wraps the system list box, keeping the list's
 * strings outside the window. Label setters just repaint or, when the text's extent may change, go
 * through Changed, which adjusts the size first. List edits reach the stored strings first and
 * then the window, if there is one; CreateWnd refills a new window from those strings and the
 * saved indices. Notification messages enter through Dispatch, which hands drawing, measuring and
 * colour requests to their own handlers.
 */
#include "StdCtrls.h"

#include <algorithm>

#include "WindowScopes.h"

namespace {

// DrawText's DT_CALCRECT, as the system defines it.
constexpr UINT kCalcRect = DT_CALCRECT;

}  // namespace

// ---- TLabel ------------------------------------------------------------------------

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
    FControlStyle.insert(csOpaque);
    FWidth = 65;
    FHeight = 17;
    SetAutoSize(true);
}

// For changes that can alter the text's extent. MeasureText ignores alignment, layout and
// ellipsis, so their setters only invalidate.
void TLabel::Changed() {
    AdjustSize();
    Invalidate();
}

void TLabel::SetTransparent(bool value) {
    if (value == FTransparent) return;
    FTransparent = value;
    // csOpaque has to mirror the flag, because Paint covers the whole client area only when the
    // label is not transparent.
    if (value)
        FControlStyle.erase(csOpaque);
    else
        FControlStyle.insert(csOpaque);
    Invalidate();
}

void TLabel::SetWordWrap(bool value) {
    if (value == FWordWrap) return;
    FWordWrap = value;
    Changed();
}

void TLabel::SetLayout(TTextLayout value) {
    if (value == FLayout) return;
    FLayout = value;
    Invalidate();
}

void TLabel::SetAlignment(TAlignment value) {
    if (value == FAlignment) return;
    FAlignment = value;
    Invalidate();
}

void TLabel::SetEllipsisPosition(TEllipsisPosition value) {
    if (value == FEllipsisPosition) return;
    FEllipsisPosition = value;
    Invalidate();
}

void TLabel::SetShowAccelChar(bool value) {
    if (value == FShowAccelChar) return;
    FShowAccelChar = value;
    Changed();
}

void TLabel::TextChanged() { Changed(); }

void TLabel::FontChangedHook() { Changed(); }

TRect TLabel::MeasureText(int width) {
    // An empty caption still measures one line, so an auto-sized label keeps its height.
    UnicodeString text = Caption();
    // A lone "&" is consumed as an accelerator prefix and leaves nothing visible, so it is padded
    // like an empty caption.
    if (text.empty() || (FShowAccelChar && text == L"&")) text += L" ";
    WindowDC screen(nullptr);
    SelectedObject font(screen.get(), Font()->Handle());
    // DT_CALCRECT draws nothing and writes the extent back into rect. Without wrapping the right
    // edge moves out from 0 to the text's width; with wrapping, width is where lines break and the
    // bottom grows.
    RECT rect{0, 0, width, 0};
    const UINT format = LabelTextFormat(taLeftJustify, FWordWrap, FShowAccelChar, epNone) | kCalcRect;
    DrawTextW(screen.get(), text.c_str(), static_cast<int>(text.size()), &rect, format);
    return Rect(rect.left, rect.top, rect.right, rect.bottom);
}

bool TLabel::CanAutoSize(int& newWidth, int& newHeight) {
    // Wrapped text changes the height alone. Unwrapped text sets both: a caption measuring 80 by
    // 17 turns a proposed width of 65 into 80.
    const TRect text = MeasureText(FWordWrap ? newWidth : 0);
    if (!FWordWrap) newWidth = text.Width();
    newHeight = text.Height();
    return true;
}

void TLabel::Paint() {
    TCanvas* canvas = Canvas();
    const TRect client = ClientRect();
    if (!FTransparent) {
        canvas->Brush()->SetColor(Color());
        canvas->Brush()->SetStyle(bsSolid);
        canvas->FillRect(client);
    }
    canvas->Brush()->SetStyle(bsClear);
    canvas->SetFont(Font());
    const UINT format = LabelTextFormat(FAlignment, FWordWrap, FShowAccelChar, FEllipsisPosition);
    TRect rect = client;
    // Any layout but tlTop needs the text's height first. The measuring call works on a copy, so
    // rect keeps the full client width that alignment depends on.
    if (FLayout != tlTop) {
        TRect measured = client;
        canvas->DrawText(Caption(), measured, format | kCalcRect);
        const int top = TextTopInBox(FLayout, client.Height(), measured.Height());
        // With a client top of 0, an offset of 12 and text 16 high, rect runs from 12 to 28.
        rect.Top += top;
        rect.Bottom = rect.Top + measured.Height();
    }
    canvas->DrawText(Caption(), rect, format);
}

// ---- TListBoxStrings ---------------------------------------------------------------

void TListBoxStrings::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) throw Exception(L"List index out of bounds (" + IntToStr(index) + L")");
}

const UnicodeString& TListBoxStrings::Strings(int index) const {
    CheckIndex(index);
    return FItems[static_cast<std::size_t>(index)];
}

int TListBoxStrings::Add(const UnicodeString& text) {
    Insert(Count(), text);
    return Count() - 1;
}

void TListBoxStrings::Insert(int index, const UnicodeString& text) {
    // Unlike CheckIndex, this accepts an index equal to Count: with three items 0 to 3 are valid,
    // and 3 appends, which Add relies on.
    if (index < 0 || index > Count()) throw Exception(L"List index out of bounds (" + IntToStr(index) + L")");
    // The string is stored before the window hears of it, because an lbOwnerDrawVariable list asks
    // for the item's height during LB_INSERTSTRING and the handler may look the string up.
    FItems.insert(FItems.begin() + index, text);
    if (FList->HandleAllocated())
        SendMessageW(FList->Handle(), LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
}

void TListBoxStrings::Delete(int index) {
    CheckIndex(index);
    FItems.erase(FItems.begin() + index);
    if (FList->HandleAllocated()) SendMessageW(FList->Handle(), LB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

void TListBoxStrings::Clear() {
    FItems.clear();
    if (FList->HandleAllocated()) SendMessageW(FList->Handle(), LB_RESETCONTENT, 0, 0);
}

// Searches from the front, so duplicates give the lowest index; -1 means not found.
int TListBoxStrings::IndexOf(const UnicodeString& text) const {
    auto it = std::find(FItems.begin(), FItems.end(), text);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

// ---- TListBox ----------------------------------------------------------------------

TListBox::TListBox(TComponent* owner)
    : TWinControl(owner), FItems(std::make_unique<TListBoxStrings>(this)),
      FCanvas(std::make_unique<TControlCanvas>(this)) {
    FControlStyle = {csDoubleClicks, csOpaque};
    SetColor(clWindow);
    FWidth = 121;
    FHeight = 97;
}

TListBox::~TListBox() { FCanvas->FreeHandle(); }

void TListBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, L"LISTBOX");
    params.Style &= ~DWORD(WS_CLIPCHILDREN);
    // LBS_HASSTRINGS makes an owner-drawn list box store the text; without it the string pointers
    // sent later would be kept as bare item data. LBS_NOINTEGRALHEIGHT stops the box from
    // shrinking to whole items.
    params.Style |= WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS;
    if (FStyle == lbOwnerDrawFixed) params.Style |= LBS_OWNERDRAWFIXED;
    if (FStyle == lbOwnerDrawVariable) params.Style |= LBS_OWNERDRAWVARIABLE;
    if (FBorderStyle == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TListBox::CreateWnd() {
    TWinControl::CreateWnd();
    if (FStyle == lbOwnerDrawFixed) SendMessageW(FHandle, LB_SETITEMHEIGHT, 0, FItemHeight);
    for (const UnicodeString& item : FItems->FItems)
        SendMessageW(FHandle, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    SendMessageW(FHandle, LB_SETCURSEL, static_cast<WPARAM>(FItemIndex), 0);
    // The top index goes last, because LB_SETCURSEL can scroll the current item into view and
    // would override it.
    SendMessageW(FHandle, LB_SETTOPINDEX, static_cast<WPARAM>(FTopIndex), 0);
}

void TListBox::RecreateWithNewStyle() {
    if (!FHandle) return;
    // Both values must be read before DestroyHandle, while the window can still answer; CreateWnd
    // then restores them.
    FItemIndex = ItemIndex();
    FTopIndex = TopIndex();
    DestroyHandle();
    HandleNeeded();
}

void TListBox::SetStyle(TListBoxStyle value) {
    if (value == FStyle) return;
    FStyle = value;
    RecreateWithNewStyle();   // the system reads the owner-draw styles only at creation
}

void TListBox::SetBorderStyle(TBorderStyle value) {
    if (value == FBorderStyle) return;
    FBorderStyle = value;
    SetClientEdge(value == bsSingle);
}

void TListBox::SetItemHeight(int value) {
    if (value == FItemHeight || value <= 0) return;
    FItemHeight = value;
    if (FHandle && FStyle == lbOwnerDrawFixed) SendMessageW(FHandle, LB_SETITEMHEIGHT, 0, value);
}

int TListBox::ItemIndex() {
    // The user can move the selection in the window, so the field is no substitute for asking it.
    if (!FHandle) return FItemIndex;
    return static_cast<int>(SendMessageW(FHandle, LB_GETCURSEL, 0, 0));
}

void TListBox::SetItemIndex(int value) {
    // With three items, 3 becomes -1, which LB_SETCURSEL takes as clearing the selection.
    if (value < -1 || value >= FItems->Count()) value = -1;
    FItemIndex = value;
    if (FHandle) SendMessageW(FHandle, LB_SETCURSEL, static_cast<WPARAM>(value), 0);
}

int TListBox::TopIndex() {
    if (!FHandle) return FTopIndex;
    return static_cast<int>(SendMessageW(FHandle, LB_GETTOPINDEX, 0, 0));
}

void TListBox::SetTopIndex(int value) {
    FTopIndex = value;
    if (FHandle) SendMessageW(FHandle, LB_SETTOPINDEX, static_cast<WPARAM>(value), 0);
}

TRect TListBox::ItemRect(int index) {
    RECT rect{};
    if (SendMessageW(Handle(), LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect)) == LB_ERR)
        return TRect{};
    return Rect(rect.left, rect.top, rect.right, rect.bottom);
}

int TListBox::ItemAtPos(TPoint pos, bool existing) {
    const int count = FItems->Count();
    // Starts at the first visible item and stops at the first one below the client area. With
    // items 16 high, a client height of 93 and top index 3, item 8 starts at 80 and is tested;
    // item 9 starts at 96 and ends the search.
    for (int index = std::max(TopIndex(), 0); index < count; ++index) {
        const TRect rect = ItemRect(index);
        if (rect.Top >= ClientRect().Bottom) break;
        if (rect.Contains(pos)) return index;
    }
    return existing ? -1 : count;
}

void TListBox::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CN_DRAWITEM: return CNDrawItem(message);
    case CN_MEASUREITEM: return CNMeasureItem(message);
    case CN_CTLCOLORLISTBOX: return CNCtlColorListBox(message);
    default: return TWinControl::Dispatch(message);
    }
}

void TListBox::CNDrawItem(TMessage& message) {
    const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(message.LParam);
    const TOwnerDrawState state = OwnerDrawStateFromItemState(item.itemState);
    const TRect rect = Rect(item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.bottom);
    // For an empty list the system sends an itemID of 0xFFFFFFFF, which becomes -1 here: the
    // background is filled and the focus rectangle can still appear.
    const int index = static_cast<int>(item.itemID);
    {
        CanvasOnDC onDC(*FCanvas, item.hDC);
        FCanvas->SetFont(Font());
        FCanvas->SetBrush(Brush());
        // Highlight colours are set before DrawItem, so the default drawing and an OnDrawItem
        // handler both start with them.
        if (index >= 0 && state.count(odSelected)) {
            FCanvas->Brush()->SetColor(clHighlight);
            FCanvas->Font()->SetColor(clHighlightText);
        }
        if (index >= 0)
            DrawItem(index, rect, state);
        else
            FCanvas->FillRect(rect);
        // DrawFocusRect inverts pixels, so it must follow the item's own painting, which would
        // otherwise cover it.
        if (state.count(odFocused)) DrawFocusRect(item.hDC, &item.rcItem);
    }
    message.Result = 1;
}

void TListBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    if (OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    FCanvas->FillRect(rect);
    // Delete and Clear shrink the strings before telling the window, so a draw request in between
    // could name an item already gone, and Strings would raise.
    if (index < FItems->Count()) FCanvas->TextOut(rect.Left + 2, rect.Top, FItems->Strings(index));
}

void TListBox::CNMeasureItem(TMessage& message) {
    auto& item = *reinterpret_cast<MEASUREITEMSTRUCT*>(message.LParam);
    int height = FItemHeight;
    // FItemHeight is the starting value, which an OnMeasureItem handler may leave as it is.
    if (FStyle == lbOwnerDrawVariable) MeasureItem(static_cast<int>(item.itemID), height);
    item.itemHeight = static_cast<UINT>(height);
    message.Result = 1;
}

void TListBox::MeasureItem(int index, int& height) { OnMeasureItem(this, index, height); }

void TListBox::CNCtlColorListBox(TMessage& message) {
    HDC dc = reinterpret_cast<HDC>(message.WParam);
    SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(Font()->Color())));
    SetBkColor(dc, static_cast<COLORREF>(ColorToRGB(Color())));
    // SetBkColor colours the area behind the text, while the brush returned here paints the rest
    // of the box, so both must carry the same colour.
    message.Result = reinterpret_cast<std::intptr_t>(Brush()->Handle());
}
