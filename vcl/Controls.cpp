/*
 * Connects control objects to Win32 windows and routes messages, painting, mouse capture and
 * bounds between them. A windowed control creates its window on first need, parent before child,
 * and a window property leads from the window back to the object. Messages run from StdWndProc
 * through WindowProc, WndProc and Dispatch to a handler, and on to DefaultHandler where the system
 * should see them. Graphic controls have no window: their parent hands them mouse messages in
 * their own coordinates and paints them into its buffer. The capture pointer is shared by all
 * controls, so code that destroys or detaches a control has to clear it.
 */
#include "Controls.h"

#include <windowsx.h>

#include <algorithm>

#include "Forms.h"
#include "WindowScopes.h"

namespace {

constexpr const wchar_t* kControlProperty = L"DravoVclControl";

// The control whose window CreateWindowEx is making on this thread: the window's
// first message ties the two together.
thread_local TWinControl* gCreatingControl = nullptr;

// The control that holds the mouse (see TControl::SetMouseCapture).
TControl* gCaptureControl = nullptr;

UINT gNextChildId = 1;

// The macros sign-extend each half. A mouse dragged left of a capturing window sends a low word
// such as 0xFFFB, which must read as -5 and not 65531.
TPoint PointFromLParam(LPARAM lParam) { return Point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); }

// The inverse of PointFromLParam: going through SHORT keeps a negative coordinate's 16 bits, so -5
// packs to 0xFFFB and unpacks to -5 again.
LPARAM LParamFromPoint(TPoint point) {
    return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(point.X)), static_cast<WORD>(static_cast<SHORT>(point.Y)));
}

// Wheel messages are left out because they carry screen coordinates, while the routing to graphic
// children reads the point as client coordinates.
bool IsMouseMessage(UINT msg) {
    return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL && msg != WM_MOUSEHWHEEL;
}

// The high bit of the key state means "down", which makes the SHORT negative.
bool IsKeyHeld(int virtualKey) { return GetKeyState(virtualKey) < 0; }

// The first registration under a name wins. Later controls with the same name reuse its style,
// cursor and brush, so a control that needs other class settings must also use another
// WinClassName.
void RegisterWindowClass(WNDCLASSW windowClass, const UnicodeString& name, WNDPROC initProc) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW existing{};
    if (GetClassInfoW(instance, name.c_str(), &existing)) return;
    windowClass.lpfnWndProc = initProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = name.c_str();
    if (!RegisterClassW(&windowClass)) throw EOutOfResources(L"Cannot register the window class " + name);
}

}  // namespace

TShiftState KeyboardShiftState() {
    TShiftState state;
    if (IsKeyHeld(VK_SHIFT)) state.insert(ssShift);
    if (IsKeyHeld(VK_CONTROL)) state.insert(ssCtrl);
    if (IsKeyHeld(VK_MENU)) state.insert(ssAlt);
    return state;
}

// ---- Window procedures -------------------------------------------------------------

LRESULT CALLBACK StdWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    TWinControl* control = TWinControl::FromHandle(window);
    if (!control) return DefWindowProcW(window, msg, wParam, lParam);
    TMessage message{msg, wParam, lParam, 0};
    // WindowProc is a replaceable method value that the constructor points at WndProc, so a
    // replacement sees each message before the class does.
    AtWindowEdge(control, [&] { control->WindowProc(message); });
    // This is the last message a window gets, so the object forgets the handle here when the
    // system or a parent's end destroyed the window. DestroyHandle switches the procedure
    // beforehand and does not come through here.
    if (msg == WM_NCDESTROY) control->DetachHandle();
    return message.Result;
}

// Registered as the procedure of each window class here, but it serves a window only until
// AttachHandle switches that window to StdWndProc. FHandle is therefore already set while
// CreateWindowExW is still running.
LRESULT CALLBACK InitWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    TWinControl* control = gCreatingControl;
    if (!control) return DefWindowProcW(window, msg, wParam, lParam);
    // Cleared before the message is handled, so that a window created by a handler is not tied to
    // this control.
    gCreatingControl = nullptr;
    control->AttachHandle(window);
    return StdWndProc(window, msg, wParam, lParam);
}

// ---- TControlCanvas ----------------------------------------------------------------

void TControlCanvas::FreeHandle() {
    // The canvas lets go of the DC before the DC itself is released.
    SetHandle(nullptr);
    FWindowDC.reset();
}

void TControlCanvas::CreateHandle() {
    if (auto* windowed = dynamic_cast<TWinControl*>(FControl)) {
        FWindowDC.emplace(windowed->Handle());
    } else {
        TWinControl* parent = FControl->Parent();
        // Without a parent there is no window to borrow a DC from, so the canvas stays without a
        // handle.
        if (!parent) return;
        FWindowDC.emplace(parent->Handle());
        // A graphic control draws on its parent's DC. At (10, 20) with size 50 x 30, its point (0,
        // 0) falls on the parent's (10, 20). The clip is given in the shifted coordinates, so the
        // origin has to be set first.
        SetViewportOrgEx(FWindowDC->get(), FControl->Left(), FControl->Top(), nullptr);
        IntersectClipRect(FWindowDC->get(), 0, 0, FControl->Width(), FControl->Height());
    }
    if (FWindowDC->get()) SetHandle(FWindowDC->get());
}

// ---- TControl ----------------------------------------------------------------------

TControl::TControl(TComponent* owner) : TComponent(owner), FFont(std::make_unique<TFont>()) {
    WindowProc = TWndMethod(this, &TControl::WndProc);
    FFont->OnChange = TNotifyEvent(this, &TControl::FontChanged);
}

TControl::~TControl() {
    // The capture pointer does not own its control, so it must not outlive it.
    if (gCaptureControl == this) gCaptureControl = nullptr;
    if (FParent) FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == FParent) return;
    if (parent == this) throw Exception(L"A control cannot be its own parent");
    // RemoveControl sets FParent to null, so the old parent has to go before the new one is
    // stored.
    if (FParent) FParent->RemoveControl(this);
    FParent = parent;
    if (parent) {
        parent->InsertControl(this);
        if (FParentFont) ParentFontChanged();
        Invalidate();
    }
}

void TControl::ParentFontChanged() {
    // Also ends the call when SetParentFont(false) comes here: the control then keeps the font it
    // has.
    if (!FParentFont || !FParent) return;
    FFont->Assign(FParent->Font());
    FParentFont = true;   // the assignment's change event cleared it
}

void TControl::SetParentFont(bool value) {
    if (value == FParentFont) return;
    FParentFont = value;
    ParentFontChanged();
}

void TControl::SetBounds(int left, int top, int width, int height) {
    // CanAutoSize takes both sizes by reference and may replace them, so the clamping and the
    // comparison below work on the adjusted values.
    if (FAutoSize) CanAutoSize(width, height);
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
    Invalidate();   // where it was
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    BoundsChanged();
    Invalidate();   // where it is now
}

TRect TControl::ClientRect() { return Rect(0, 0, FWidth, FHeight); }

void TControl::SetClientSize(int width, int height) { SetBounds(FLeft, FTop, width, height); }

// A graphic control adds its offset and asks its parent, until a windowed ancestor converts
// through the system. Point (3, 4) in a control at (10, 20) becomes (13, 24) in the parent. For a
// windowed control, Handle() creates a missing window.
TPoint TControl::ClientToScreen(TPoint point) {
    if (auto* windowed = dynamic_cast<TWinControl*>(this)) {
        POINT at{point.X, point.Y};
        ::ClientToScreen(windowed->Handle(), &at);
        return Point(at.x, at.y);
    }
    if (!FParent) return point;
    return FParent->ClientToScreen(Point(point.X + FLeft, point.Y + FTop));
}

TPoint TControl::ScreenToClient(TPoint point) {
    if (auto* windowed = dynamic_cast<TWinControl*>(this)) {
        POINT at{point.X, point.Y};
        ::ScreenToClient(windowed->Handle(), &at);
        return Point(at.x, at.y);
    }
    if (!FParent) return point;
    // The reverse order of ClientToScreen: the parent converts first, then this control's offset
    // is subtracted.
    const TPoint inParent = FParent->ScreenToClient(point);
    return Point(inParent.X - FLeft, inParent.Y - FTop);
}

void TControl::SetVisible(bool value) {
    if (value == FVisible) return;
    FVisible = value;
    VisibleChanged();
}

void TControl::VisibleChanged() {
    // A graphic control shows or hides through its parent's next paint.
    HWND window = ShowingWindow();
    if (!window) return;
    // Does not go through Invalidate, which skips a hidden control: FVisible has already changed,
    // and hiding must repaint the area too.
    const RECT bounds{FLeft, FTop, FLeft + FWidth, FTop + FHeight};
    InvalidateRect(window, &bounds, FALSE);
}

void TControl::SetEnabled(bool value) {
    if (value == FEnabled) return;
    FEnabled = value;
    EnabledChanged();
}

void TControl::SetCaption(const UnicodeString& value) {
    if (value == FCaption) return;
    FCaption = value;
    TextChanged();
}

void TControl::SetColor(TColor value) {
    if (value == FColor) return;
    FColor = value;
    ColorChanged();
}

void TControl::FontChanged(TObject*) {
    FParentFont = false;   // a font set by the program no longer follows the parent's
    FontChangedHook();
}

void TControl::SetAutoSize(bool value) {
    if (value == FAutoSize) return;
    FAutoSize = value;
    if (value) AdjustSize();
}

bool TControl::CanAutoSize(int&, int&) { return true; }

void TControl::AdjustSize() {
    // Passes the present size on purpose: SetBounds hands it to CanAutoSize, which puts the wanted
    // size in its place.
    if (FAutoSize) SetBounds(FLeft, FTop, FWidth, FHeight);
}

// Reads the parent's FHandle and not Handle(), so that a mere repaint request does not create a
// window.
HWND TControl::ShowingWindow() const { return FParent ? FParent->FHandle : nullptr; }

void TControl::Invalidate() {
    HWND window = ShowingWindow();
    if (!window || !FVisible) return;
    const RECT bounds{FLeft, FTop, FLeft + FWidth, FTop + FHeight};
    InvalidateRect(window, &bounds, FALSE);
}

void TControl::Update() {
    if (HWND window = ShowingWindow()) UpdateWindow(window);
}

void TControl::Repaint() {
    Invalidate();
    Update();
}

void TControl::BringToFront() {
    if (!FParent) return;
    auto& siblings = FParent->FControls;
    // The end of the list is painted last and so lies on top.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    siblings.push_back(this);
    Invalidate();
}

bool TControl::MouseCapture() const { return gCaptureControl == this; }

void TControl::SetMouseCapture(bool value) {
    if (value) {
        // A graphic control captures through its parent's window. The system knows only that
        // window, so gCaptureControl records which control the mouse belongs to.
        HWND window = ShowingWindow();
        if (!window) return;
        gCaptureControl = this;
        SetCapture(window);
    } else if (gCaptureControl == this) {
        gCaptureControl = nullptr;   // before the release: WM_CAPTURECHANGED comes at once
        ReleaseCapture();
    }
}

// Calls WindowProc directly, without the message queue, so it also works for a control that has no
// window.
std::intptr_t TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
    TMessage message{msg, wParam, lParam, 0};
    WindowProc(message);
    return message.Result;
}

void TControl::WndProc(TMessage& message) { Dispatch(message); }

void TControl::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_LBUTTONDOWN: return WMButtonDown(message, mbLeft, false);
    case WM_RBUTTONDOWN: return WMButtonDown(message, mbRight, false);
    case WM_MBUTTONDOWN: return WMButtonDown(message, mbMiddle, false);
    case WM_LBUTTONDBLCLK: return WMButtonDown(message, mbLeft, true);
    case WM_RBUTTONDBLCLK: return WMButtonDown(message, mbRight, true);
    case WM_MBUTTONDBLCLK: return WMButtonDown(message, mbMiddle, true);
    case WM_LBUTTONUP: return WMButtonUp(message, mbLeft);
    case WM_RBUTTONUP: return WMButtonUp(message, mbRight);
    case WM_MBUTTONUP: return WMButtonUp(message, mbMiddle);
    case WM_MOUSEMOVE: return WMMouseMove(message);
    default: return DefaultHandler(message);
    }
}

void TControl::DefaultHandler(TMessage&) {}

void TControl::WMButtonDown(TMessage& message, TMouseButton button, bool doubleClick) {
    DefaultHandler(message);
    // The message's key flags cover Shift and Ctrl but not Alt, so Alt is asked of the keyboard.
    TShiftState shift = ShiftStateFromMouseKeys(static_cast<std::uint32_t>(message.WParam), IsKeyHeld(VK_MENU));
    if (doubleClick) shift.insert(ssDouble);
    if (button == mbLeft) {
        // The capture comes first: a MouseDown handler finds the mouse already held.
        if (FControlStyle.count(csCaptureMouse)) SetMouseCapture(true);
        // A double click arrives as down, up, double-click, up. The first release calls Click and
        // the second press calls DblClick. That press leaves FClicked false, so the second release
        // is no further click.
        if (FControlStyle.count(csClickEvents)) {
            if (doubleClick)
                DblClick();
            else
                FClicked = true;
        }
    }
    const TPoint at = PointFromLParam(message.LParam);
    MouseDown(button, shift, at.X, at.Y);
}

void TControl::WMButtonUp(TMessage& message, TMouseButton button) {
    DefaultHandler(message);
    const TPoint at = PointFromLParam(message.LParam);
    const TShiftState shift = ShiftStateFromMouseKeys(static_cast<std::uint32_t>(message.WParam), IsKeyHeld(VK_MENU));
    if (button == mbLeft) {
        // Taken and cleared before any handler runs, so a handler that processes messages does not
        // find the old press still pending.
        const bool clicked = FClicked;
        FClicked = false;
        // Released before Click: a handler that opens a modal window must not find the mouse held.
        if (FControlStyle.count(csCaptureMouse)) SetMouseCapture(false);
        // With the mouse captured, the release may come from outside. On a control 75 wide,
        // letting go at x = 90 cancels the click, though MouseUp below still runs.
        if (clicked && ClientRect().Contains(at)) Click();
    }
    MouseUp(button, shift, at.X, at.Y);
}

void TControl::WMMouseMove(TMessage& message) {
    DefaultHandler(message);
    const TPoint at = PointFromLParam(message.LParam);
    MouseMove(ShiftStateFromMouseKeys(static_cast<std::uint32_t>(message.WParam), IsKeyHeld(VK_MENU)), at.X, at.Y);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) { OnMouseDown(this, button, shift, x, y); }
void TControl::MouseMove(TShiftState shift, int x, int y) { OnMouseMove(this, shift, x, y); }
void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) { OnMouseUp(this, button, shift, x, y); }
void TControl::Click() { OnClick(this); }
void TControl::DblClick() { OnDblClick(this); }
void TControl::KeyDown(WORD& key, TShiftState shift) { OnKeyDown(this, key, shift); }
void TControl::KeyUp(WORD& key, TShiftState shift) { OnKeyUp(this, key, shift); }
void TControl::KeyPress(wchar_t& key) { OnKeyPress(this, key); }
void TControl::DoEnter() { OnEnter(this); }
void TControl::DoExit() { OnExit(this); }

// ---- TWinControl -------------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner)
    : TControl(owner), FBrush(std::make_unique<TBrush>()), FChildId(gNextChildId++) {
    // FBrush mirrors the color for background erasing; ColorChanged keeps the two in step later.
    FBrush->SetColor(Color());
    // After id 65535 the counter would be 65536, so it restarts at 1 and does not hand out 0.
    if (gNextChildId > 0xFFFF) gNextChildId = 1;   // ids are 16 bits in WM_COMMAND
}

TWinControl::~TWinControl() {
    // Children go with their parent, whoever owns them.
    while (!FControls.empty()) {
        TControl* child = FControls.back();
        // Taken out first, so the list shrinks on each round and the child's destructor finds no
        // parent to leave.
        RemoveControl(child);
        FreeComponent(child);
    }
    DestroyHandle();
}

TWinControl* TWinControl::FromHandle(HWND window) {
    // A window without the property gives null, which callers take to mean that no control stands
    // behind it.
    return window ? static_cast<TWinControl*>(GetPropW(window, kControlProperty)) : nullptr;
}

HWND TWinControl::Handle() {
    if (!FHandle) CreateHandle();
    return FHandle;
}

void TWinControl::CreateHandle() {
    if (!IsTopLevel() && !Parent())
        throw Exception(L"Control '" + Name() + L"' (" + ClassName() + L") has no parent window");
    // The parent's window must exist first, because CreateParams reads the parent's FHandle
    // directly.
    if (Parent()) Parent()->HandleNeeded();
    if (FHandle) return;   // the parent's creation made this one too
    CreateWnd();
    // Children may have been added before there was a window, so they get theirs now.
    for (TControl* child : FControls)
        if (auto* windowed = dynamic_cast<TWinControl*>(child)) windowed->HandleNeeded();
}

void TWinControl::CreateParams(TCreateParams& params) {
    params.Caption = Caption();
    params.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (Visible()) params.Style |= WS_VISIBLE;
    if (!Enabled()) params.Style |= WS_DISABLED;
    params.X = FLeft;
    params.Y = FTop;
    params.Width = FWidth;
    params.Height = FHeight;
    params.WndParent = Parent() ? Parent()->FHandle : nullptr;
    params.WindowClass.style = CS_HREDRAW | CS_VREDRAW;
    if (FControlStyle.count(csDoubleClicks)) params.WindowClass.style |= CS_DBLCLKS;
    params.WindowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    params.WinClassName = ClassName();
    // This value also marks a window that the library paints itself: WMPaint and WMEraseBkgnd
    // compare against it. CreateSubClass has to run after this method, or its system procedure
    // would be overwritten here.
    FDefWndProc = DefWindowProcW;
}

void TWinControl::CreateSubClass(TCreateParams& params, const wchar_t* systemClass) {
    WNDCLASSW system{};
    if (!GetClassInfoW(nullptr, systemClass, &system)) throw EOutOfResources(L"No window class " + UnicodeString(systemClass));
    // The system class's procedure becomes the target of DefaultHandler, while RegisterWindowClass
    // puts InitWndProc in its place in the new class.
    FDefWndProc = system.lpfnWndProc;
    // Replaces the whole structure, including the style and cursor set by CreateParams. Changes to
    // the class belong after this call.
    params.WindowClass = system;
    params.WindowClass.lpszMenuName = nullptr;
}

void TWinControl::CreateWnd() {
    TCreateParams params;
    CreateParams(params);
    RegisterWindowClass(params.WindowClass, params.WinClassName, InitWndProc);
    // For a child window the menu parameter carries its id, while for other windows it means a
    // real menu. Hence null is passed there.
    const bool child = (params.Style & WS_CHILD) != 0;
    gCreatingControl = this;
    HWND window = CreateWindowExW(params.ExStyle, params.WinClassName.c_str(), params.Caption.c_str(), params.Style,
                                  params.X, params.Y, params.Width, params.Height, params.WndParent,
                                  child ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(FChildId)) : nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    // Normally the first message has cleared this already. If creation fails before any message,
    // the pointer must not wait for the next window.
    gCreatingControl = nullptr;
    if (!window) {
        // Creation can still fail after the first message attached the handle, so it is dropped
        // here.
        FHandle = nullptr;
        throw EOutOfResources(L"Cannot create the window of " + ClassName());
    }
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), FALSE);
}

void TWinControl::AttachHandle(HWND window) {
    FHandle = window;
    // The property comes before the new procedure, because StdWndProc finds its control through
    // it.
    SetPropW(window, kControlProperty, this);
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&StdWndProc));
}

void TWinControl::DetachHandle() {
    // Makes a second call harmless, whether the end comes through WM_NCDESTROY or through
    // DestroyHandle.
    if (!FHandle) return;
    RemovePropW(FHandle, kControlProperty);
    FHandle = nullptr;
}

void TWinControl::DestroyHandle() {
    if (!FHandle) return;
    // DestroyWindow would take the child windows along. Going through the children first lets each
    // one detach its object from its window.
    for (TControl* child : FControls)
        if (auto* windowed = dynamic_cast<TWinControl*>(child)) windowed->DestroyHandle();
    if (gCaptureControl && (gCaptureControl == this || gCaptureControl->Parent() == this)) gCaptureControl = nullptr;
    HWND window = FHandle;
    // From here the window's messages go to its class's own procedure, not to this object.
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FDefWndProc ? FDefWndProc : DefWindowProcW));
    // FHandle is null before the window goes, so the control's own handlers do not see WM_DESTROY
    // on this path. Cleanup that must happen cannot rely on that message. The object itself lives
    // on, and Handle() can make a new window.
    DetachHandle();
    DestroyWindow(window);
}

void TWinControl::InsertControl(TControl* control) { FControls.push_back(control); }

void TWinControl::RemoveControl(TControl* control) {
    auto it = std::find(FControls.begin(), FControls.end(), control);
    if (it == FControls.end()) return;
    // Has to come before the unlinking, since a graphic control finds the window to repaint
    // through FParent.
    control->Invalidate();
    FControls.erase(it);
    control->FParent = nullptr;
}

void TWinControl::SetParent(TWinControl* parent) {
    if (parent == Parent()) return;
    // Updates the object tree first; the rest brings the window into line with it. A control
    // without a window gets one only if the new parent has one. A control that is not top level
    // and loses its parent loses its window too.
    TControl::SetParent(parent);
    if (!FHandle) {
        if (parent && parent->HandleAllocated()) HandleNeeded();
        return;
    }
    if (parent && !IsTopLevel())
        ::SetParent(FHandle, parent->Handle());
    else if (!IsTopLevel())
        DestroyHandle();
}

bool TWinControl::Focused() const { return FHandle && GetFocus() == FHandle; }

bool TWinControl::CanFocus() const {
    // One hidden or disabled ancestor is enough to rule out the focus.
    for (const TControl* control = this; control; control = control->Parent())
        if (!control->Visible() || !control->Enabled()) return false;
    return true;
}

void TWinControl::SetFocus() { ::SetFocus(Handle()); }

void TWinControl::SetBounds(int left, int top, int width, int height) {
    // Runs first so that the window receives the clamped and auto-sized values from the fields.
    // WM_WINDOWPOSCHANGED then reads back what the system really applied, and BoundsChanged runs
    // again only if that differs.
    TControl::SetBounds(left, top, width, height);
    if (FHandle)
        SetWindowPos(FHandle, nullptr, FLeft, FTop, FWidth, FHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

TRect TWinControl::ClientRect() {
    RECT client{};
    GetClientRect(Handle(), &client);
    return Rect(client.left, client.top, client.right, client.bottom);
}

void TWinControl::SetClientSize(int width, int height) {
    RECT client{}, frame{};
    GetClientRect(Handle(), &client);
    GetWindowRect(FHandle, &frame);
    // The frame is the window's size less its client size. A 216 x 239 window with a 200 x 200
    // client has a 16 x 39 frame, so a 300 x 100 client needs bounds of 316 x 139.
    const int frameWidth = (frame.right - frame.left) - client.right;
    const int frameHeight = (frame.bottom - frame.top) - client.bottom;
    SetBounds(FLeft, FTop, width + frameWidth, height + frameHeight);
}

// Writes the fields directly and not through SetBounds, which would move the window again in
// answer to its own move.
void TWinControl::UpdateBoundsFromWindow() {
    RECT frame{};
    GetWindowRect(FHandle, &frame);
    // GetWindowRect gives screen coordinates, but a child's Left and Top count from its parent's
    // client area. The two mapped points are the rectangle's corners.
    if (GetWindowLongPtrW(FHandle, GWL_STYLE) & WS_CHILD)
        MapWindowPoints(nullptr, GetParent(FHandle), reinterpret_cast<POINT*>(&frame), 2);
    // Compared before the fields are overwritten below.
    const bool changed = frame.left != FLeft || frame.top != FTop || frame.right - frame.left != FWidth ||
                         frame.bottom - frame.top != FHeight;
    FLeft = frame.left;
    FTop = frame.top;
    FWidth = frame.right - frame.left;
    FHeight = frame.bottom - frame.top;
    if (changed) BoundsChanged();
}

void TWinControl::Invalidate() {
    // An opaque control covers its whole area itself, so no erase is requested for it.
    if (FHandle) InvalidateRect(FHandle, nullptr, FControlStyle.count(csOpaque) ? FALSE : TRUE);
}

void TWinControl::BringToFront() {
    TControl::BringToFront();
    // The control list and the system's window order are separate, so both are changed.
    if (FHandle) SetWindowPos(FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TWinControl::FontChangedHook() {
    if (FHandle) SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), TRUE);
    // A child that follows this font copies it, and that change runs the child's own hook. The
    // font thus travels down the tree and stops at controls with a font of their own.
    for (TControl* child : FControls) child->ParentFontChanged();
    Invalidate();
}

void TWinControl::TextChanged() {
    if (FHandle) SetWindowTextW(FHandle, Caption().c_str());
}

void TWinControl::VisibleChanged() {
    if (!FHandle) return;
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                     (Visible() ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TWinControl::EnabledChanged() {
    if (FHandle) EnableWindow(FHandle, Enabled());
    Invalidate();
}

void TWinControl::ColorChanged() {
    FBrush->SetColor(Color());
    Invalidate();
}

void TWinControl::WndProc(TMessage& message) {
    // A graphic child gets the first chance at a mouse message. If it takes it, this control's own
    // handlers do not see it.
    if (IsMouseMessage(message.Msg) && IsControlMouseMsg(message)) return;
    TControl::WndProc(message);
}

TControl* TWinControl::GraphicControlAt(TPoint point) {
    // The two lists run in step, so the index found in targets also selects the control. Windowed
    // children are left out of both, since the system sends them their mouse messages directly.
    std::vector<TControl*> graphic;
    std::vector<MouseTarget> targets;
    for (TControl* child : FControls) {
        if (dynamic_cast<TWinControl*>(child)) continue;
        graphic.push_back(child);
        targets.push_back(MouseTarget{child->BoundsRect(), child->Visible(), child->Enabled()});
    }
    const int index = TopmostTargetAt(targets, point);
    return index < 0 ? nullptr : graphic[static_cast<std::size_t>(index)];
}

bool TWinControl::IsControlMouseMsg(TMessage& message) {
    TControl* target = nullptr;
    // If this control took the mouse for itself, target stays null and the message goes on to its
    // own handlers.
    if (FHandle && GetCapture() == FHandle) {
        // While this window holds the mouse, only a graphic child that took it gets it.
        if (gCaptureControl && gCaptureControl->Parent() == this) target = gCaptureControl;
    } else {
        target = GraphicControlAt(PointFromLParam(message.LParam));
    }
    if (!target) return false;
    const TPoint at = PointFromLParam(message.LParam);
    // The point is moved into the child's coordinates: (45, 12) for a child at (40, 10) arrives as
    // (5, 2). WindowProc of the child handles it as if it had its own window.
    message.Result = target->Perform(message.Msg, message.WParam,
                                     LParamFromPoint(Point(at.X - target->Left(), at.Y - target->Top())));
    return true;
}

TWinControl* TWinControl::ChildById(UINT id) const {
    for (TControl* child : FControls) {
        auto* windowed = dynamic_cast<TWinControl*>(child);
        if (windowed && windowed->FChildId == id) return windowed;
    }
    return nullptr;
}

void TWinControl::ReflectToChild(TWinControl* child, TMessage& message) {
    if (!child) return DefaultHandler(message);
    // A notification sent to the parent is answered by the child it concerns. Adding CN_BASE keeps
    // it apart from the same message sent to the child itself, and the child's result goes back to
    // the system.
    message.Result = child->Perform(CN_BASE + message.Msg, message.WParam, message.LParam);
}

void TWinControl::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_PAINT: return WMPaint(message);
    case WM_ERASEBKGND: return WMEraseBkgnd(message);
    case WM_WINDOWPOSCHANGED: return WMWindowPosChanged(message);
    case WM_CAPTURECHANGED: return WMCaptureChanged(message);
    case WM_KEYDOWN: return WMKeyDown(message);
    case WM_SYSKEYDOWN: return WMKeyDown(message);
    case WM_KEYUP: return WMKeyUp(message);
    case WM_SYSKEYUP: return WMKeyUp(message);
    case WM_CHAR: return WMChar(message);
    case WM_SETFOCUS: return WMSetFocus(message);
    case WM_KILLFOCUS: return WMKillFocus(message);
    case WM_COMMAND: return WMCommand(message);
    case WM_DRAWITEM: return WMDrawItem(message);
    case WM_MEASUREITEM: return WMMeasureItem(message);
    case WM_CTLCOLORLISTBOX: return ReflectToChild(FromHandle(reinterpret_cast<HWND>(message.LParam)), message);
    default: return TControl::Dispatch(message);
    }
}

void TWinControl::WMWindowPosChanged(TMessage& message) {
    // Before the default handler sends WM_MOVE and WM_SIZE, so that their
    // handlers read the new bounds.
    UpdateBoundsFromWindow();
    DefaultHandler(message);
}

void TWinControl::WMCaptureChanged(TMessage& message) {
    // LParam names the window that gets the mouse, so a capture that stays on this window changes
    // nothing.
    if (gCaptureControl && reinterpret_cast<HWND>(message.LParam) != FHandle &&
        (gCaptureControl == this || gCaptureControl->Parent() == this)) {
        // The press is over for the control: a later release elsewhere is no click.
        gCaptureControl->FClicked = false;
        gCaptureControl = nullptr;
    }
    DefaultHandler(message);
}

void TWinControl::WMKeyDown(TMessage& message) {
    WORD key = static_cast<WORD>(message.WParam);
    // The key goes by reference: a handler can replace it or set it to 0, and PassKeyOn acts on
    // what is left.
    KeyDown(key, KeyboardShiftState());
    PassKeyOn(message, key);
}

void TWinControl::WMKeyUp(TMessage& message) {
    WORD key = static_cast<WORD>(message.WParam);
    KeyUp(key, KeyboardShiftState());
    PassKeyOn(message, key);
}

void TWinControl::WMChar(TMessage& message) {
    wchar_t key = static_cast<wchar_t>(message.WParam);
    KeyPress(key);
    PassKeyOn(message, key);
}

void TWinControl::PassKeyOn(TMessage& message, WPARAM key) {
    // Zero means that a handler used up the key, so the system's procedure does not get it. An
    // edit control, for example, then inserts nothing.
    if (key == 0) return;
    message.WParam = key;
    DefaultHandler(message);
}

void TWinControl::WMSetFocus(TMessage& message) {
    // The default runs first, so that a handler in DoEnter finds the system's own focus work done.
    DefaultHandler(message);
    DoEnter();
}

void TWinControl::WMKillFocus(TMessage& message) {
    DefaultHandler(message);
    DoExit();
}

void TWinControl::WMCommand(TMessage& message) {
    if (!message.LParam) return DefaultHandler(message);   // a menu or an accelerator: no control sent it
    ReflectToChild(FromHandle(reinterpret_cast<HWND>(message.LParam)), message);
}

void TWinControl::WMDrawItem(TMessage& message) {
    const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(message.LParam);
    ReflectItemToChild(item.CtlType, item.CtlID, message);
}

void TWinControl::WMMeasureItem(TMessage& message) {
    const auto& item = *reinterpret_cast<const MEASUREITEMSTRUCT*>(message.LParam);
    ReflectItemToChild(item.CtlType, item.CtlID, message);
}

void TWinControl::ReflectItemToChild(UINT controlType, UINT controlId, TMessage& message) {
    // A menu item has no child window, and its id could match a child's by chance, so it goes to
    // the default procedure.
    if (controlType == ODT_MENU) return DefaultHandler(message);
    ReflectToChild(ChildById(controlId), message);
}

void TWinControl::DefaultHandler(TMessage& message) {
    // Messages can reach a control without a window through Perform; there is then no procedure to
    // call.
    if (!FHandle) return;
    // Goes through CallWindowProcW because a system class's procedure may be a special value that
    // cannot be called directly.
    message.Result = CallWindowProcW(FDefWndProc ? FDefWndProc : DefWindowProcW, FHandle, message.Msg,
                                     message.WParam, message.LParam);
}

void TWinControl::WMEraseBkgnd(TMessage& message) {
    if (FDefWndProc != DefWindowProcW) return DefaultHandler(message);
    // The system's own erase is skipped: the paint fills its buffer. The buffer's
    // erase comes with the same DC in both parameters.
    if (message.WParam == static_cast<WPARAM>(message.LParam) && !FControlStyle.count(csOpaque)) {
        RECT client{};
        GetClientRect(FHandle, &client);
        ::FillRect(reinterpret_cast<HDC>(message.WParam), &client, FBrush->Handle());
    }
    // A nonzero answer tells the system that the background is done.
    message.Result = 1;
}

void TWinControl::WMPaint(TMessage& message) {
    if (FDefWndProc != DefWindowProcW) return DefaultHandler(message);   // a system control paints itself
    PaintScope paint(FHandle);
    RECT client{};
    GetClientRect(FHandle, &client);
    if (client.right <= 0 || client.bottom <= 0) return;
    // Painted in a buffer, parent first and graphic children over it, so that a
    // child that blends reads back what lies beneath it; then shown in one copy.
    MemoryDC buffer(CreateCompatibleDC(paint.dc()));
    BitmapHandle pixels(CreateCompatibleBitmap(paint.dc(), client.right, client.bottom));
    if (!buffer || !pixels) return;
    {
        SelectedObject selected(buffer.get(), pixels.get());
        const RECT& area = paint.area();
        // The buffer has the window's coordinates, and only the area to be repainted is drawn and
        // copied. PaintControls reads this clip to skip children outside it.
        IntersectClipRect(buffer.get(), area.left, area.top, area.right, area.bottom);
        // Sent through Perform, so a replaced WindowProc or a descendant's handler can supply the
        // background. The same DC in both parameters is what WMEraseBkgnd tests for.
        Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(buffer.get()), reinterpret_cast<LPARAM>(buffer.get()));
        PaintWindow(buffer.get());
        PaintControls(buffer.get());
        BitBlt(paint.dc(), area.left, area.top, area.right - area.left, area.bottom - area.top, buffer.get(),
               area.left, area.top, SRCCOPY);
    }
    message.Result = 0;
}

void TWinControl::PaintWindow(HDC) {}

void TWinControl::PaintControls(HDC dc) {
    RECT clip{};
    GetClipBox(dc, &clip);
    // A copy: a child's paint may not change the list, but must not break the walk if it does.
    const std::vector<TControl*> children = FControls;
    for (TControl* child : children) {
        auto* graphic = dynamic_cast<TGraphicControl*>(child);
        if (!graphic || !graphic->Visible()) continue;
        const RECT bounds{graphic->Left(), graphic->Top(), graphic->Left() + graphic->Width(),
                          graphic->Top() + graphic->Height()};
        RECT overlap{};
        // With a clip from x = 0 to 80, a child spanning 100 to 150 has no overlap and is not
        // painted.
        if (!IntersectRect(&overlap, &bounds, &clip)) continue;
        graphic->PaintOn(dc);
    }
}

// ---- TGraphicControl ---------------------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* owner)
    : TControl(owner), FCanvas(std::make_unique<TControlCanvas>(this)) {}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::SetBounds(int left, int top, int width, int height) {
    FCanvas->FreeHandle();   // its origin and clip belong to the old bounds
    TControl::SetBounds(left, top, width, height);
}

void TGraphicControl::PaintOn(HDC dc) {
    SavedDC saved(dc);
    // Shifts the origin relative to the one the DC already has, so the control paints from (0, 0).
    // The clip then keeps it inside its own bounds.
    OffsetViewportOrgEx(dc, Left(), Top(), nullptr);
    IntersectClipRect(dc, 0, 0, Width(), Height());
    // Ties the control's canvas to this DC, so that Paint draws into the parent's buffer and not
    // onto the screen.
    CanvasOnDC onDC(*FCanvas, dc);
    Paint();
}

// ---- TCustomControl ----------------------------------------------------------------

TCustomControl::TCustomControl(TComponent* owner)
    : TWinControl(owner), FCanvas(std::make_unique<TControlCanvas>(this)) {}

// This body runs before the base destructor destroys the window, so the canvas gives up its DC
// while the window still exists.
TCustomControl::~TCustomControl() { FCanvas->FreeHandle(); }

void TCustomControl::PaintWindow(HDC dc) {
    CanvasOnDC onDC(*FCanvas, dc);
    Paint();
}

void TWinControl::SetClientEdge(bool on) {
    // The style is written to the live window and not kept in a field, so without a window the
    // call has no effect.
    if (!FHandle) return;
    LONG_PTR exStyle = GetWindowLongPtrW(FHandle, GWL_EXSTYLE);
    exStyle = on ? (exStyle | WS_EX_CLIENTEDGE) : (exStyle & ~LONG_PTR(WS_EX_CLIENTEDGE));
    SetWindowLongPtrW(FHandle, GWL_EXSTYLE, exStyle);
    // The system keeps the old frame until SWP_FRAMECHANGED makes it work out the frame again; the
    // other flags leave place, size, order and activation alone.
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
