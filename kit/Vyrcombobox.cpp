/*
 * Builds a skinned combo box from separate controls and runs its drop-down list. Initialize makes
 * the edit image and label, then the button, then the panel with the list. A button press opens or
 * closes the panel; moving over the list only highlights, and releasing the mouse on an item
 * commits it to FChoice, updates the label and fires OnChange. The list's messages pass first
 * through the combo box, then through the owner-draw object, then to the list. FPointer decides
 * about mouse capture and leave tracking, and Apply carries that out.
 */
#include "Vyrcombobox.h"

#include <array>

#include "PngManager.h"
#include "SysUtils.h"
#include "Win32.h"
#include "textpainter.h"

namespace lm {

namespace {

// An index of -1, as used for no choice, gives an empty string, which clears the label.
UnicodeString ItemText(TListBox* list, int index) {
    TListBoxStrings* items = list->Items();
    if (index < 0 || index >= items->Count()) return UnicodeString();
    return items->Strings(index);
}

}  // namespace

// ---- Drop-down opening ---------------------------------------------------------------

namespace {

std::uint32_t SystemTickCount() { return GetTickCount(); }

// Handles one waiting message, if any; false when it was WM_QUIT, which goes back
// into the queue for the thread's own loop.
bool HandleOneMessageWhileOpening() {
    MSG msg{};
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return true;
    if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
    }
    // Such a message is already off the queue, so it is lost, not delayed.
    if (IsDroppedDuringOpening(msg.message)) return true;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}

}  // namespace

// Grows the panel from 0 to its own height over kDropDownMilliseconds, handling at most one
// message per step so that a full queue cannot hold up the growth. A null tickCount means the
// system clock; passing another function puts the timing in the caller's hands.
void AnimateDropDownPanel(TControl* panel, TickSource tickCount) {
    if (!tickCount) tickCount = &SystemTickCount;
    const int fullHeight = panel->Height();
    const std::uint32_t start = tickCount();
    panel->SetHeight(0);
    panel->Show();
    // Unsigned subtraction: the tick count's wrap after 49.7 days is harmless.
    for (std::uint32_t elapsed = 0; elapsed < kDropDownMilliseconds; elapsed = tickCount() - start) {
        panel->SetHeight(DropDownHeight(fullHeight, elapsed));
        if (!HandleOneMessageWhileOpening()) break;
    }
    // Also reached after WM_QUIT and when the last step fell short, so the panel ends at full
    // height.
    panel->SetHeight(fullHeight);
}

// ---- TListBoxOwnerDraw ---------------------------------------------------------------

void TListBoxOwnerDraw::EraseBackground(TMessage& message) { CallSavedWindowProc(message); }

void TListBoxOwnerDraw::AfterAttach(TListBox*) {}

void TListBoxOwnerDraw::Reserved() {}

// Saves the list's handlers and puts this object's in front. Attach once only: a second call on
// the same list would save this object's own hook, and CallSavedWindowProc would then call itself
// without end.
void TListBoxOwnerDraw::Attach(TListBox* list) {
    FList = list;
    FSavedDrawItem = list->OnDrawItem;
    FSavedMeasureItem = list->OnMeasureItem;
    FSavedWindowProc = list->WindowProc;
    list->OnDrawItem = TDrawItemEvent(this, &TListBoxOwnerDraw::DrawItemHook);
    list->OnMeasureItem = TMeasureItemEvent(this, &TListBoxOwnerDraw::MeasureItemHook);
    list->WindowProc = TWndMethod(this, &TListBoxOwnerDraw::WindowProcHook);
    AfterAttach(list);
}

void TListBoxOwnerDraw::CallSavedWindowProc(TMessage& message) { FSavedWindowProc(message); }

void TListBoxOwnerDraw::DrawItemHook(TWinControl* control, int index, TRect rect, TOwnerDrawState state) {
    if (auto* list = dynamic_cast<TListBox*>(control)) DrawItem(list, index, rect, state);
}

void TListBoxOwnerDraw::MeasureItemHook(TWinControl* control, int index, int& height) {
    if (auto* list = dynamic_cast<TListBox*>(control)) MeasureItem(list, index, height);
}

void TListBoxOwnerDraw::WindowProcHook(TMessage& message) {
    if (message.Msg == WM_ERASEBKGND) {
        EraseBackground(message);
        return;
    }
    CallSavedWindowProc(message);
}

// ---- VyrComboBoxOwnerDraw ------------------------------------------------------------

void VyrComboBoxOwnerDraw::DrawItem(TListBox* list, int index, TRect rect, TOwnerDrawState state) {
    TCanvas* canvas = list->Canvas();
    DrawItemBackground(canvas, rect, state);
    DrawItemText(canvas, ItemText(list, index), GetTextRect(rect), state);
}

void VyrComboBoxOwnerDraw::DrawItemBackground(TCanvas* canvas, const TRect& rect, TOwnerDrawState state) {
    canvas->Brush()->SetColor(state.count(odSelected) ? FSelectedColor : List()->Color());
    canvas->FillRect(rect);
}

void VyrComboBoxOwnerDraw::DrawItemText(TCanvas* canvas, const UnicodeString& text, const TRect& rect,
                                        TOwnerDrawState state) {
    const UINT format = GetTextFormat(FAlignment, FLayout);
    const bool selected = state.count(odSelected) != 0;
    // Grayed or disabled wins over selected for the font colour; a plain item keeps the colour the
    // canvas already has.
    if (state.count(odGrayed) || state.count(odDisabled))
        canvas->Font()->SetColor(clGrayText);
    else if (selected)
        canvas->Font()->SetColor(clHighlightText);

    if (selected) {
        // A painter of its own for each drawing; the handle releases it.
        OuterGlowTextPainterHandle glow = CreateOuterGlowTextPainter();
        glow->Color = 0x1E1E1E;
        glow->Radiation = Point(1, 1);
        glow->Opacity = 200;
        glow->Radius = 2;
        glow->Spread = 60;
        glow->DrawText(canvas, text.c_str(), rect, format, false);
        return;
    }
    TTextPainter* plain = GetDefaultTextPainter();
    plain->DrawText(canvas, text.c_str(), PlainItemTextRect(rect), format, false);
    plain->Release();
}

std::uint32_t VyrComboBoxOwnerDraw::GetTextFormat(TAlignment alignment, TTextLayout layout) {
    return ListItemTextFormat(alignment, layout);
}

TRect VyrComboBoxOwnerDraw::GetTextRect(const TRect& rect) { return ListItemTextRect(rect, FMargins); }

// The height comes in as the list's proposal and goes out as the result. The text is measured with
// the same alignment and layout as it is drawn with, passed through MeasureFormat.
void VyrComboBoxOwnerDraw::MeasureItem(TListBox* list, int index, int& height) {
    TCanvas* canvas = list->Canvas();
    canvas->SetFont(list->Font());
    TRect measured = Rect(0, 0, 0, height);
    TTextPainter* plain = GetDefaultTextPainter();
    plain->CalcTextRect(canvas, ItemText(list, index).c_str(), measured,
                        MeasureFormat(GetTextFormat(FAlignment, FLayout)));
    plain->Release();
    height = MeasuredItemHeight(height, measured.Bottom, FMargins);
}

void VyrComboBoxOwnerDraw::EraseBackground(TMessage& message) {
    CallSavedWindowProc(message);
    // A nonzero result tells Windows that the background is done, so it does not mark it for
    // erasing again.
    message.Result = 1;
}

// ---- DvComboBoxBase ------------------------------------------------------------------

namespace {

constexpr TColor kEnabledTextColor = 0xFFFFFF;
constexpr TColor kDisabledTextColor = 0x808080;

}  // namespace

DvComboBoxBase::DvComboBoxBase() = default;

// The background image and the list belong to the panel, so they are freed before it; after it
// their pointers would be dead.
DvComboBoxBase::~DvComboBoxBase() {
    FreeComponent(FEditImage);
    FreeComponent(FDropButton);
    FreeComponent(FTextLabel);
    FreeComponent(FDropDownBackground);
    FreeComponent(FList);
    FreeComponent(FPanel);
    // The list's hooks led to the owner-draw object until the list was gone.
    FOwnerDraw.reset();
    FEnabledEditBitmap.reset();
    FDisabledEditBitmap.reset();
}

void DvComboBoxBase::Initialize(TComponent* owner, const UnicodeString& skinFolder) {
    FSkinFolder = IncludeTrailingBackslash(skinFolder);
    // The order matters: the button is placed by the edit image's width, and the list part takes
    // its width from both and its font from the label.
    CreateEditPart(owner);
    CreateDropButton(owner);
    CreateDropDownList(owner);
    // The owner-draw object hooked the list already: this sees each message first.
    FSavedListWindowProc = FList->WindowProc;
    FList->WindowProc = TWndMethod(this, &DvComboBoxBase::ListWindowProc);
    FList->OnMouseMove = TMouseMoveEvent(this, &DvComboBoxBase::ListMouseMove);
}

std::array<TControl*, 4> DvComboBoxBase::PlacedParts() const {
    return {FEditImage, FDropButton, FTextLabel, FPanel};
}

void DvComboBoxBase::SetParent(TWinControl* parent) {
    for (TControl* part : PlacedParts())
        if (part) part->SetParent(parent);
}

void DvComboBoxBase::SetVisible(bool value) {
    if (value == FVisible) return;
    FVisible = value;
    for (TControl* part : PlacedParts())
        if (part && part != FPanel) part->SetVisible(value);
    // The panel is not shown with the other parts: it stays hidden until the next DropDown.
    if (FPanel) FPanel->Hide();
}

// Moves the parts by the difference, which keeps their distances: from FLeft 0 to 100, a label at
// 8 goes to 108.
void DvComboBoxBase::SetLeft(int value) {
    const int shift = value - FLeft;
    for (TControl* part : PlacedParts())
        if (part) part->SetLeft(part->Left() + shift);
    FLeft = value;
}

void DvComboBoxBase::SetTop(int value) {
    const int shift = value - FTop;
    for (TControl* part : PlacedParts())
        if (part) part->SetTop(part->Top() + shift);
    FTop = value;
}

void DvComboBoxBase::SetEnabled(bool value) {
    if (value == FEnabled) return;
    FEnabled = value;
    if (FDropButton) FDropButton->SetEnabled(value);
    if (FPanel) FPanel->SetEnabled(value);
    if (FEditImage) FEditImage->SetEnabled(value);
    CloseUp();
    TBitmap* edit = value ? FEnabledEditBitmap.get() : FDisabledEditBitmap.get();
    if (edit && FEditImage) FEditImage->Picture()->Bitmap()->Assign(edit);
    // Changing the font colour also runs LabelFontChanged where that hook is set, which passes the
    // colour on to the list.
    if (FTextLabel) FTextLabel->Font()->SetColor(value ? kEnabledTextColor : kDisabledTextColor);
}

void DvComboBoxBase::SetInputBkgnd(TBitmap* bitmap) {
    if (FDropButton) FDropButton->SetInputBkgnd(bitmap);
}

TFont* DvComboBoxBase::GetFont() { return FTextLabel ? FTextLabel->Font() : nullptr; }

void DvComboBoxBase::SetFont(TFont* font) {
    FTextLabel->Font()->Assign(font);
    FList->Font()->Assign(FTextLabel->Font());
}

void DvComboBoxBase::SetDropDownHeight(int height) {
    const int old = FList->Height();
    FList->SetHeight(height);
    // Keeps the panel's extra height around the list: 120 over 116 becomes 204 over 200 when
    // height is 200.
    FPanel->SetHeight(FPanel->Height() + height - old);
    PaintDropDownBackground();
}

TListBoxStrings* DvComboBoxBase::GetItems() { return FList->Items(); }

int DvComboBoxBase::ItemCount() const { return FList ? FList->Items()->Count() : 0; }

int DvComboBoxBase::GetItemIndex() { return FChoice.Index(ItemCount()); }

void DvComboBoxBase::SetItemIndex(int index) {
    const int count = ItemCount();
    if (!FChoice.Set(index, count)) return;
    const int chosen = FChoice.Index(count);
    FList->SetItemIndex(chosen);
    UpdateText(2, chosen);
    OnChange(FList);
}

UnicodeString DvComboBoxBase::GetText() { return FTextLabel ? FTextLabel->Caption() : UnicodeString(); }

void DvComboBoxBase::UpdateText(int, int index) {
    FTextLabel->SetCaption(ItemText(FList, index));
    FTextLabel->BringToFront();
}

void DvComboBoxBase::DropDown() {
    Apply(FPointer.DropDown());
    FList->Show();
    FPanel->BringToFront();
    AnimateDropDown();
    // Fires only once the opening has ended, although messages are handled during it.
    OnDropDown(FList);
}

void DvComboBoxBase::CloseUp() {
    Apply(FPointer.CloseUp());
    if (FPanel) FPanel->Hide();
    if (!FList) return;
    FList->Hide();
    // The pointer moved the list's current item; without a choice it goes back.
    FList->SetItemIndex(GetItemIndex());
}

void DvComboBoxBase::AnimateDropDown() { AnimateDropDownPanel(FPanel); }

bool DvComboBoxBase::IsInDropDown(int x, int y) {
    // The member function hides the free one of the same name, so lm:: is needed. The point is
    // relative to the list; the list's place in the panel and the panel's size let the test take
    // in the border around the list.
    return lm::IsInDropDown(Point(x, y), Point(FList->Left(), FList->Top()), TSize{FPanel->Width(), FPanel->Height()});
}

// Windows drops a leave request once it has reported the leaving, so it is made anew each time
// FPointer asks. TME_NONCLIENT watches the scroll bar and border instead of the client area.
void DvComboBoxBase::TrackListLeave(bool nonClient) {
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE | (nonClient ? TME_NONCLIENT : 0);
    track.hwndTrack = FList->Handle();
    track.dwHoverTime = HOVER_DEFAULT;
    TrackMouseEvent(&track);
}

void DvComboBoxBase::Apply(const PointerActions& actions) {
    // Released before taken, so when both are asked for the list ends up with the capture.
    if (actions.releaseCapture) ReleaseCapture();
    if (actions.takeCapture && FList) SetCapture(FList->Handle());
    if (actions.watch != LeaveWatch::None && FList) TrackListLeave(actions.watch == LeaveWatch::NonClientArea);
}

void DvComboBoxBase::DropButtonMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    if (FPanel->Visible())
        CloseUp();
    else
        DropDown();
}

void DvComboBoxBase::ListMouseDown(TObject*, TMouseButton, TShiftState, int x, int y) {
    // While it has the capture the list also gets presses outside itself; those close it.
    if (!IsInDropDown(x, y)) CloseUp();
}

void DvComboBoxBase::ListMouseUp(TObject*, TMouseButton, TShiftState, int x, int y) {
    if (!IsInDropDown(x, y)) return;
    const int current = FList->ItemIndex();
    // The current item is the one highlighted by the last move. CommitFromList decides whether it
    // counts as a new choice; the list closes either way.
    if (FChoice.CommitFromList(current, ItemCount())) {
        UpdateText(1, current);
        OnChange(FList);
    }
    CloseUp();
}

void DvComboBoxBase::ListMouseMove(TObject*, TShiftState, int x, int y) {
    if (!IsInDropDown(x, y)) return;
    Apply(FPointer.MoveInside());
    const int hovered = FList->ItemAtPos(Point(x, y), true);
    if (hovered == -1) return;
    // This is only a highlight: FChoice stays as it is, and CloseUp brings the old item back if
    // nothing is committed.
    FList->SetItemIndex(hovered);
    const int top = FList->TopIndex();
    const int newTop = TopIndexAfterHover(hovered, top);
    if (newTop != top) FList->SetTopIndex(newTop);
}

void DvComboBoxBase::ListWindowProc(TMessage& message) {
    switch (message.Msg) {
    case WM_MOUSELEAVE:
        ListMouseLeave();
        message.Result = 0;
        break;
    case WM_NCMOUSEMOVE:
        ListNcMouseMove();
        message.Result = 0;
        break;
    case WM_NCMOUSELEAVE:
        ListNcMouseLeave();
        message.Result = 0;
        break;
    default:
        break;
    }
    // The leave messages still go on to the saved procedure, the owner-draw hook, which may
    // replace the result set above.
    if (FSavedListWindowProc) FSavedListWindowProc(message);
}

void DvComboBoxBase::ListMouseLeave() { Apply(FPointer.ClientLeave(FList->Visible())); }

void DvComboBoxBase::ListNcMouseLeave() { Apply(FPointer.NonClientLeave(FList->Visible())); }

void DvComboBoxBase::ListNcMouseMove() { Apply(FPointer.NonClientMove()); }

void DvComboBoxBase::LabelFontChanged(TObject*) {
    // Set up before the list exists, and called for every change of the label's font.
    if (FList) FList->Font()->Assign(FTextLabel->Font());
    // This hook took the place of the label's own font handler, so the repaint has to be asked for
    // here.
    FTextLabel->Invalidate();
}

// ---- VyrComboBoxRegular --------------------------------------------------------------

namespace {

std::unique_ptr<TBitmap> NewEditBitmap() {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetAlphaFormat(afDefined);
    return bitmap;
}

}  // namespace

VyrComboBoxRegular::~VyrComboBoxRegular() = default;

void VyrComboBoxRegular::CreateEditPart(TComponent* owner) {
    FEnabledEditBitmap = NewEditBitmap();
    FDisabledEditBitmap = NewEditBitmap();

    FEditImage = new LmImage(owner);
    FEditImage->Hide();
    FEditImage->SetLeft(0);
    FEditImage->SetTop(0);
    FEditImage->Picture()->Bitmap()->SetAlphaFormat(afDefined);
    FEditImage->SetAlphaChannel(true);
    FEditImage->SetAutoSize(true);
    LoadPngToBitmap(SkinFolder() + L"combobox_bg01.png", FEnabledEditBitmap.get());
    FEditImage->Picture()->Bitmap()->Assign(FEnabledEditBitmap.get());
    // The image must have its final size now: the label, the button and the panel are all placed
    // by it.
    FEditImage->AdjustSize();
    LoadPngToBitmap(SkinFolder() + L"combobox_bg01_un.png", FDisabledEditBitmap.get());

    FTextLabel = new TLabel(owner);
    TFont* font = FTextLabel->Font();
    font->SetName(L"Verdana");
    font->SetHeight(-12);
    font->SetColor(0xFBFFFF);
    // Only now: the label's own reaction to these changes stops it following its
    // parent's font, and the hook finds no list yet.
    font->OnChange = TNotifyEvent(this, &VyrComboBoxRegular::LabelFontChanged);
    FTextLabel->SetShowAccelChar(false);
    FTextLabel->SetAutoSize(true);
    // A letter is set only to measure: auto-size gives the line height of the font, 2 is added,
    // and the caption is cleared. Auto-size then goes off so that texts of any length keep the box
    // of 120 by that height.
    FTextLabel->SetCaption(L"A");
    const int height = FTextLabel->Height() + 2;
    FTextLabel->SetCaption(UnicodeString());
    FTextLabel->SetAutoSize(false);
    FTextLabel->SetLayout(tlCenter);
    FTextLabel->SetWidth(120);
    FTextLabel->SetHeight(height);
    FTextLabel->SetLeft(8);
    // Centred in the image: a height of 30 and a label of 17 give 6, the half pixel cut off.
    FTextLabel->SetTop((FEditImage->Height() - height) / 2);
    FTextLabel->SetTransparent(true);
}

void VyrComboBoxRegular::CreateDropButton(TComponent* owner) {
    FDropButton = new LmButton(owner);
    FDropButton->Hide();
    FDropButton->SetTop(0);
    LmButtonAppearance* look = FDropButton->Appearance();
    LoadPngToBitmap(SkinFolder() + L"down_button_n.png", look->GetRaised());
    LoadPngToBitmap(SkinFolder() + L"down_button_d.png", look->GetSunken());
    LoadPngToBitmap(SkinFolder() + L"down_button_o.png", look->GetHovered());
    LoadPngToBitmap(SkinFolder() + L"down_button_un.png", look->GetDisabled());
    FDropButton->OnMouseDown = TMouseEvent(this, &VyrComboBoxRegular::DropButtonMouseDown);
    FDropButton->SetLeft(FEditImage->Width());
}

void VyrComboBoxRegular::CreateDropDownList(TComponent* owner) {
    FPanel = new TPanel(owner);
    FPanel->Hide();
    FPanel->SetWidth(FEditImage->Width() + FDropButton->Width());
    FPanel->SetHeight(120);
    FPanel->SetBorderStyle(bsNone);
    FPanel->SetBevelOuter(bvNone);
    FPanel->SetLeft(FEditImage->Left());
    FPanel->SetTop(FEditImage->Top() + FEditImage->Height());
    TControlStyle style = FPanel->ControlStyle();
    style.insert(csOpaque);
    FPanel->SetControlStyle(style);

    FDropDownBackground = new TImage(FPanel);
    FDropDownBackground->SetParent(FPanel);
    FDropDownBackground->SetLeft(0);
    FDropDownBackground->SetTop(0);
    PaintDropDownBackground();

    FList = new TListBox(FPanel);
    FList->Show();
    FList->SetParent(FPanel);
    // With left 4 and top 2, these sizes leave an equal border on both sides: a panel 120 high
    // gives a list of 116 with 2 above and below.
    FList->SetWidth(FPanel->Width() - 8);
    FList->SetHeight(FPanel->Height() - 4);
    FList->SetBorderStyle(bsNone);
    FList->SetColor(0);
    FList->OnMouseUp = TMouseEvent(this, &VyrComboBoxRegular::ListMouseUp);
    FList->OnMouseDown = TMouseEvent(this, &VyrComboBoxRegular::ListMouseDown);
    FList->SetLeft(4);
    FList->SetTop(2);
    FList->BringToFront();
    FList->SetStyle(lbOwnerDrawVariable);

    FOwnerDraw = std::make_unique<VyrComboBoxOwnerDraw>();
    FOwnerDraw->SetSelectedColor(0x754E10);
    FOwnerDraw->SetLeftMargin(2);
    FList->Font()->Assign(FTextLabel->Font());
    // Attached while the list is still empty: Windows asks the height of a variable item when it
    // is added, and the hook must answer.
    FOwnerDraw->Attach(FList);
}

// Draws the background anew for the panel's present size, so it is called after each height
// change. The bottom strip keeps its height and the middle one is stretched over the rest: a
// height of 120 with a strip of 10 gives the middle 0 to 110.
void VyrComboBoxRegular::PaintDropDownBackground() {
    const int width = FPanel->Width();
    const int height = FPanel->Height();
    FDropDownBackground->SetWidth(width);
    FDropDownBackground->SetHeight(height);
    TBitmap* target = FDropDownBackground->Picture()->Bitmap();
    target->SetSize(width, height);

    TBitmap strip;
    strip.LoadFromFile(SkinFolder() + L"combo_bg_down.bmp");
    // Worked out before strip is reloaded, as the second file may have another height.
    const int bottom = height - strip.Height();
    target->Canvas()->StretchDraw(Rect(0, bottom, width, bottom + strip.Height()), &strip);
    strip.LoadFromFile(SkinFolder() + L"combo_bg_middle.bmp");
    target->Canvas()->StretchDraw(Rect(0, 0, width, bottom), &strip);
}

}  // namespace lm
