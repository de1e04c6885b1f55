/*
 * Shows a picture as a layered window and turns a form into the shape of its image. The window
 * base reads its switches and the bitmap's depth, picks alpha, colour key or no layering, adjusts
 * the window's extended style and then hands the pixels to UpdateLayeredWindow. The form makers
 * sit on top: Attach finds the form above an image, fits the form to it and renders, and later
 * switch changes can render again while attached. Dragging is a separate delegate that takes over
 * the image's mouse-down event and must give it back before it goes away.
 */
#include "layered.h"

#include <cstring>
#include <vector>

#include "GdiHandles.h"
#include "Graphics_logic.h"
#include "Handles.h"

namespace lm {

namespace {

constexpr UINT kRedrawFlags = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME;

// The bitmap's description; nothing for a null or unknown handle.
std::optional<BITMAP> DescribeBitmap(HBITMAP bitmap) {
    BITMAP description{};
    if (!bitmap || GetObjectW(bitmap, sizeof description, &description) != sizeof description) return std::nullopt;
    return description;
}

// A premultiplied copy of a 32-bit bitmap with straight alpha; null when the bitmap
// is not one or cannot be read. Rows are read and written top-down, whatever order
// the bitmap keeps them in.
BitmapHandle PremultipliedCopy(HBITMAP bitmap, const BITMAP& description) {
    const LONG width = description.bmWidth;
    const LONG height = description.bmHeight;
    // Both sides are tested before the area, and the area is taken in 64 bits, so a bad size is
    // refused before the buffer below is allocated from it.
    if (description.bmBitsPixel != 32 || width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
        std::int64_t(width) * height > kMaxImagePixels)
        return nullptr;
    // A negative height asks for top-down rows. The buffer and the section share this description,
    // so row n of one is row n of the other.
    BITMAPINFO info = DibInfo(width, -height);
    const std::size_t stride = DibRowStride(width, 32);
    std::vector<std::uint8_t> straight(stride * std::size_t(height));
    {
        WindowDC screen(nullptr);
        if (GetDIBits(screen.get(), bitmap, 0, UINT(height), straight.data(), &info, DIB_RGB_COLORS) != height)
            return nullptr;
    }
    void* bits = nullptr;
    BitmapHandle copy(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!copy || !bits) return nullptr;
    auto* to = static_cast<std::uint8_t*>(bits);
    for (LONG row = 0; row < height; ++row)
        PremultiplyRow(straight.data() + row * stride, to + row * stride, width);
    return copy;
}

TFormWarningDisplay& FormWarningDisplay() {
    // Built on first use, so a display can be set even while other static objects are still being
    // constructed.
    static TFormWarningDisplay display;
    return display;
}

void ShowFormWarning(const UnicodeString& text, const UnicodeString& caption) {
    if (const TFormWarningDisplay& display = FormWarningDisplay()) {
        display(text, caption);
        return;
    }
    MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK);
}

}  // namespace

TFormWarningDisplay SetFormWarningDisplay(TFormWarningDisplay display) {
    // The old display goes back to the caller, who can set it again later. Setting an empty one
    // brings the message box back.
    TFormWarningDisplay previous = std::move(FormWarningDisplay());
    FormWarningDisplay() = std::move(display);
    return previous;
}

// ---- PerPixelLayeredWindowBase -------------------------------------------------------

PerPixelLayeredWindowBase::PerPixelLayeredWindowBase() { ResolveUpdateLayeredWindow(); }

void PerPixelLayeredWindowBase::ResolveUpdateLayeredWindow() {
    FUpdateLayeredWindow = nullptr;
    // Looked up at run time; while the pointer is null, CallUpdateLayeredWindow returns without
    // drawing.
    FUpdateLayeredWindow = EntryPoint<TUpdateLayeredWindowProc>(GetModuleHandleW(L"user32.dll"), "UpdateLayeredWindow");
}

bool PerPixelLayeredWindowBase::UsesPerPixelAlpha(HBITMAP bitmap) {
    const std::optional<BITMAP> description = DescribeBitmap(bitmap);
    return description && UsesPerPixelAlphaFor(description->bmBitsPixel, FSwitches.perPixelAlpha);
}

void PerPixelLayeredWindowBase::Update(HWND window, TGraphic* graphic) {
    HBITMAP bitmap = GetBitmapHandle(graphic);
    const std::optional<BITMAP> description = DescribeBitmap(bitmap);
    const int bitsPerPixel = description ? description->bmBitsPixel : 0;
    switch (ChooseUpdateMode(FSwitches, bitsPerPixel)) {
    case LayeredUpdateMode::Alpha: {
        const LayeredBlend chosen = BlendFor(FSwitches, bitsPerPixel);
        // Comes first, because UpdateLayeredWindow fails on a window that lacks the layered style.
        SetLayeredStyle(window, true, FSwitches.clickThrough);
        CallUpdateLayeredWindow(window, bitmap, BLENDFUNCTION{AC_SRC_OVER, 0, chosen.sourceConstantAlpha, chosen.alphaFormat},
                                ULW_ALPHA);
        break;
    }
    case LayeredUpdateMode::ColorKey:
        UpdateColorKey(window, bitmap);
        break;
    case LayeredUpdateMode::RemoveLayering:
        RemoveLayering(window, false);
        break;
    }
}

void PerPixelLayeredWindowBase::UpdateControl(TWinControl* control, TGraphic* graphic) {
    Update(control->Handle(), graphic);
}

void PerPixelLayeredWindowBase::UpdateColorKey(HWND window, HBITMAP bitmap) {
    SetLayeredStyle(window, true, FSwitches.clickThrough);
    // The blend is not read with ULW_COLORKEY; it carries no alpha.
    CallUpdateLayeredWindow(window, bitmap, BLENDFUNCTION{AC_SRC_OVER, 0, 255, 0}, ULW_COLORKEY);
}

void PerPixelLayeredWindowBase::RemoveLayering(HWND window, bool clearClickThrough) {
    // Redraws only when the style was changed: the window has to paint its own content, frame and
    // children again once the system no longer shows the layered picture. With clearClickThrough
    // false the click-through bit keeps following the switch.
    if (SetLayeredStyle(window, false, clearClickThrough ? false : FSwitches.clickThrough))
        RedrawWindow(window, nullptr, nullptr, kRedrawFlags);
}

void PerPixelLayeredWindowBase::RemoveControl(TWinControl* control) { RemoveLayering(control->Handle(), true); }

bool PerPixelLayeredWindowBase::SetLayeredStyle(HWND window, bool layered, bool clickThrough) {
    const auto current = static_cast<std::uint32_t>(GetWindowLongW(window, GWL_EXSTYLE));
    const std::optional<std::uint32_t> wanted = ReplaceLayeringBits(current, layered, clickThrough);
    if (!wanted) return false;
    SetWindowLongW(window, GWL_EXSTYLE, static_cast<LONG>(*wanted));
    return true;
}

void PerPixelLayeredWindowBase::CallUpdateLayeredWindow(HWND window, HBITMAP bitmap, BLENDFUNCTION blend, DWORD flags) {
    if (!FUpdateLayeredWindow) return;
    const std::optional<BITMAP> description = DescribeBitmap(bitmap);
    if (!description) return;   // an empty picture has nothing to show
    BitmapHandle premultiplied;
    // AC_SRC_ALPHA expects colours already multiplied by alpha, while the bitmap holds them
    // straight: red 200 at alpha 128 has to arrive as about 100. Other blends use the bitmap as it
    // is.
    if ((flags & ULW_ALPHA) && blend.AlphaFormat == AC_SRC_ALPHA) premultiplied = PremultipliedCopy(bitmap, *description);
    WindowDC windowDC(window);
    MemoryDC memoryDC(CreateCompatibleDC(windowDC.get()));
    if (!memoryDC) return;
    RECT bounds{};
    GetWindowRect(window, &bounds);
    POINT destination{bounds.left, bounds.top};
    SIZE size{description->bmWidth, description->bmHeight};
    POINT source{0, 0};
    // Declared last, so the bitmap is deselected before the memory DC and the premultiplied copy
    // are destroyed.
    SelectedObject selected(memoryDC.get(), premultiplied ? premultiplied.get() : bitmap);
    FUpdateLayeredWindow(window, windowDC.get(), &destination, &size, memoryDC.get(), &source,
                         static_cast<COLORREF>(ColorToRGB(FSwitches.colorKey)), &blend, flags);
}

HBITMAP TPerPixelLayeredWindowMaker::GetBitmapHandle(TGraphic* graphic) {
    auto* bitmap = dynamic_cast<TBitmap*>(graphic);
    return bitmap ? bitmap->Handle() : nullptr;
}

// ---- Drag delegates --------------------------------------------------------------------

// Tells its delegate when the watched control is freed.
class TDragDelegate::TControlWatch : public TComponent {
public:
    explicit TControlWatch(TDragDelegate* delegate) : TComponent(nullptr), FDelegate(delegate) {}
    void Watch(TControl* control) {
        if (FControl == control) return;
        if (FControl) {
            FControl->RemoveFreeNotification(this);
            RemoveFreeNotification(FControl);
        }
        FControl = control;
        if (FControl) FControl->FreeNotification(this);
    }

protected:
    void Notification(TComponent* component, TOperation operation) override {
        if (operation != TOperation::opRemove || component != FControl) return;
        // Cleared before the delegate is told, so a Watch call made from ControlFreed does not
        // reach into the control that is being destroyed.
        FControl = nullptr;
        FDelegate->ControlFreed();
    }

private:
    TDragDelegate* FDelegate;
    TControl* FControl = nullptr;
};

TDragDelegate::TDragDelegate() : FWatch(std::make_unique<TControlWatch>(this)) {}

// Defined here because TControlWatch has to be complete when it is deleted. It does not detach: by
// now the derived class's Uninstall can no longer be reached, so the owner calls Detach
// beforehand.
TDragDelegate::~TDragDelegate() = default;

void TDragDelegate::Attach(TForm* form, TControl* control) {
    FForm = form;
    FControl = control;
    FWatch->Watch(control);
    Install(control);
}

void TDragDelegate::Detach() {
    if (!FControl) return;
    Uninstall(FControl);
    FControl = nullptr;
    FWatch->Watch(nullptr);
}

void TNormalDrag::Install(TControl* control) {
    FKeptHandler.Install(control->OnMouseDown, TMouseEvent(this, &TNormalDrag::OnControlMouseDown));
}

void TNormalDrag::Uninstall(TControl* control) { FKeptHandler.Uninstall(control->OnMouseDown); }

void TNormalDrag::ControlFreed() {
    TDragDelegate::ControlFreed();
    // The control is on its way out, so its event is left alone. Uninstalling into a throwaway
    // event only empties FKeptHandler.
    TMouseEvent gone;
    FKeptHandler.Uninstall(gone);
}

void TNormalDrag::OnControlMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && GetForm()) {
        // The press has given the mouse to the control; without the release the system's move loop
        // would not get the mouse.
        ReleaseCapture();
        // The system takes this for a press on the caption and moves the form until the button goes up.
        SendMessageW(GetForm()->Handle(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
    }
    // Runs after the move has ended, with the coordinates of the original press. The local copy
    // stays usable should the handler itself detach the drag.
    if (const TMouseEvent kept = FKeptHandler.Kept()) kept(sender, button, shift, x, y);
}

// ---- TShapedFormMaker ------------------------------------------------------------------

TShapedFormMaker::~TShapedFormMaker() {
    if (FDragDelegate) FDragDelegate->Detach();
}

TForm* TShapedFormMaker::FindParentForm(TImage* image) {
    for (TWinControl* parent = image ? image->Parent() : nullptr; parent; parent = parent->Parent())
        if (auto* form = dynamic_cast<TForm*>(parent)) return form;
    return nullptr;
}

bool TShapedFormMaker::Attach(TImage* image) {
    if (!image) return false;
    FForm = FindParentForm(image);
    if (!FForm) return false;
    FImage = image;
    PrepareForm();
    TBitmap* bitmap = image->Picture()->Bitmap();
    bitmap->SetPixelFormat(pf32bit);
    // Set before TransparentColor is read, since the mode decides where that colour comes from.
    // The colour key taken from it replaces any key set before Attach.
    bitmap->SetTransparentMode(tmAuto);
    SetColorKey(bitmap->TransparentColor());
    if (FDraggable) InstallDrag();
    Render(FForm, FImage);
    return true;
}

void TShapedFormMaker::Apply() {
    if (!IsAttached()) return;
    PrepareForm();
    Render(FForm, FImage);
}

void TShapedFormMaker::PrepareForm() {
    TControlStyle style = FForm->ControlStyle();
    style.insert(csOpaque);
    FForm->SetControlStyle(style);
    for (const wchar_t* warning : FormPreparationWarnings(FForm->BorderStyle() == bsNone, FForm->Scaled()))
        ShowFormWarning(warning, FForm->Name());
    // The image has to take the picture's size before the form copies its width and height: a 320
    // x 200 picture gives a client area of 320 x 200.
    FImage->SetAutoSize(true);
    FForm->SetClientWidth(FImage->Width());
    FForm->SetClientHeight(FImage->Height());
}

void TShapedFormMaker::SetDraggable(bool value) {
    if (value == FDraggable) return;
    FDraggable = value;
    // While nothing is attached the value is only stored; Attach installs the drag later.
    if (!IsAttached()) return;
    if (value)
        InstallDrag();
    else
        RemoveDrag();
}

void TShapedFormMaker::InstallDrag() {
    if (!FDragDelegate) FDragDelegate = std::make_unique<TNormalDrag>();
    // A second attach gives the previous control its own handler back first.
    FDragDelegate->Detach();
    FDragDelegate->Attach(FForm, FImage);
}

void TShapedFormMaker::RemoveDrag() {
    if (FDragDelegate) FDragDelegate->Detach();
}

// ---- TPerPixelLayeredFormMaker ---------------------------------------------------------

TPerPixelLayeredFormMaker::TPerPixelLayeredFormMaker() : FWindowMaker(std::make_unique<TPerPixelLayeredWindowMaker>()) {
    FWindowMaker->SetUseColorKey(true);
}

TPerPixelLayeredFormMaker::~TPerPixelLayeredFormMaker() = default;

void TPerPixelLayeredFormMaker::Render(TForm* form, TImage* image) {
    form->SetColor(GetColorKey());
    FWindowMaker->UpdateControl(form, image->Picture()->Bitmap());
}

// RemoveControl also clears click-through, so the plain form takes mouse input again. The
// clickThrough switch itself keeps its value and applies at the next Render.
void TPerPixelLayeredFormMaker::Restore(TForm* form) { FWindowMaker->RemoveControl(form); }

// field refers into the window maker's own switches, so Render sees the new value. Both parameters
// deduce the same T, so a value of another type, such as int for a std::uint8_t, does not compile.
template <typename T>
void TPerPixelLayeredFormMaker::ChangeSwitch(T& field, T value) {
    if (StoreSwitch(field, value, IsAttached())) Render(FForm, FImage);
}

void TPerPixelLayeredFormMaker::SetColorKey(TColor color) { ChangeSwitch(FWindowMaker->Switches().colorKey, color); }
TColor TPerPixelLayeredFormMaker::GetColorKey() { return FWindowMaker->GetColorKey(); }
void TPerPixelLayeredFormMaker::SetUseColorKey(bool value) { ChangeSwitch(FWindowMaker->Switches().useColorKey, value); }
void TPerPixelLayeredFormMaker::SetClickThrough(bool value) { ChangeSwitch(FWindowMaker->Switches().clickThrough, value); }
// Can be called before Attach: the value then waits in the switches for the first Render.
void TPerPixelLayeredFormMaker::SetUseConstantAlpha(bool value) {
    ChangeSwitch(FWindowMaker->Switches().useConstantAlpha, value);
}
void TPerPixelLayeredFormMaker::SetConstantAlpha(std::uint8_t value) {
    ChangeSwitch(FWindowMaker->Switches().constantAlpha, value);
}
void TPerPixelLayeredFormMaker::SetPerPixelAlpha(bool value) { ChangeSwitch(FWindowMaker->Switches().perPixelAlpha, value); }

}  // namespace lm
