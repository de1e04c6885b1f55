#include "Vyrcombobox.h"

#include "Win32.h"
#include "textpainter.h"

namespace lm {

namespace {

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
    if (IsDroppedDuringOpening(msg.message)) return true;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}

}  // namespace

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
    panel->SetHeight(fullHeight);
}

// ---- TListBoxOwnerDraw ---------------------------------------------------------------

void TListBoxOwnerDraw::EraseBackground(TMessage& message) { CallSavedWindowProc(message); }

void TListBoxOwnerDraw::AfterAttach(TListBox*) {}

void TListBoxOwnerDraw::Reserved() {}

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
    message.Result = 1;
}

}  // namespace lm
