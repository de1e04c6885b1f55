#pragma once
// Controls: TControl (bounds, visibility, input methods and their events),
// TWinControl (a window of its own, made on demand), TGraphicControl (painted by
// its parent, given the parent's mouse messages) and TCustomControl (a window that
// paints itself on a canvas).
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "Classes.h"
#include "Controls_logic.h"
#include "Graphics.h"
#include "Win32.h"

// Messages the class library sends to its own controls: a parent passes these on to
// the child they concern (CN_ = the child's copy of the parent's message).
constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_RELEASE = CM_BASE + 33;
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
constexpr UINT CN_DRAWITEM = CN_BASE + WM_DRAWITEM;
constexpr UINT CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM;
constexpr UINT CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX;

class TControl;
class TWinControl;

using TMouseEvent = TEvent<TObject*, TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = TEvent<TObject*, TShiftState, int, int>;
using TKeyEvent = TEvent<TObject*, WORD&, TShiftState>;
using TKeyPressEvent = TEvent<TObject*, wchar_t&>;
using TDrawItemEvent = TEvent<TWinControl*, int, TRect, TOwnerDrawState>;
using TMeasureItemEvent = TEvent<TWinControl*, int, int&>;

enum TControlStyleFlag { csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks };
using TControlStyle = std::set<TControlStyleFlag>;

// A message map: each entry sends one message number to a handler of the class.
template <typename T>
struct TMessageMapEntry {
    UINT msg;
    void (T::*handler)(TMessage&);
};
// Runs the handler that the map has for the message; false when it has none.
template <typename T, std::size_t N>
bool DispatchMessageMap(T* self, const TMessageMapEntry<T> (&map)[N], TMessage& message) {
    for (const TMessageMapEntry<T>& entry : map) {
        if (entry.msg != message.Msg) continue;
        (self->*entry.handler)(message);
        return true;
    }
    return false;
}

// The canvas of a control. Inside a paint it draws on the paint's buffer; outside
// one it takes the window's DC (for a graphic control the parent's, moved to the
// control's corner and clipped to it) until FreeHandle.
class TControlCanvas : public TCanvas {
public:
    explicit TControlCanvas(TControl* control) : FControl(control) {}
    ~TControlCanvas() override { FreeHandle(); }
    void FreeHandle();

protected:
    void CreateHandle() override;

private:
    TControl* FControl;
    std::optional<WindowDC> FWindowDC;
};

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* parent);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int value) { SetBounds(value, FTop, FWidth, FHeight); }
    void SetTop(int value) { SetBounds(FLeft, value, FWidth, FHeight); }
    void SetWidth(int value) { SetBounds(FLeft, FTop, value, FHeight); }
    void SetHeight(int value) { SetBounds(FLeft, FTop, FWidth, value); }
    // With AutoSize on, CanAutoSize may change the size asked for.
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return Rect(FLeft, FTop, FLeft + FWidth, FTop + FHeight); }
    virtual TRect ClientRect();
    int ClientWidth() { return ClientRect().Width(); }
    int ClientHeight() { return ClientRect().Height(); }
    void SetClientWidth(int value) { SetClientSize(value, ClientHeight()); }
    void SetClientHeight(int value) { SetClientSize(ClientWidth(), value); }
    TPoint ClientToScreen(TPoint point);
    TPoint ScreenToClient(TPoint point);

    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool value);

    const UnicodeString& Caption() const { return FCaption; }
    void SetCaption(const UnicodeString& value);
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* value) { FFont->Assign(value); }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    const UnicodeString& Hint() const { return FHint; }
    void SetHint(const UnicodeString& value) { FHint = value; }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool value) { FShowHint = value; }
    // Stored for the controls that read it; nothing arranges aligned controls.
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign value) { FAlign = value; }

    bool AutoSize() const { return FAutoSize; }
    virtual void SetAutoSize(bool value);
    // The auto-size question: may change the proposed size; true when it has an opinion.
    virtual bool CanAutoSize(int& newWidth, int& newHeight);
    // Takes the size that CanAutoSize proposes, when AutoSize is on.
    void AdjustSize();

    // Asks for a paint later; Repaint paints before it returns.
    virtual void Invalidate();
    void Update();
    void Repaint();
    virtual void BringToFront();

    const TControlStyle& ControlStyle() const { return FControlStyle; }
    void SetControlStyle(const TControlStyle& value) { FControlStyle = value; }

    // The control holds the mouse: its own window's capture, or for a graphic
    // control its parent's, with the parent passing the mouse on to it.
    bool MouseCapture() const;
    void SetMouseCapture(bool value);

    // Sends a message through WindowProc and returns the answer.
    std::intptr_t Perform(UINT msg, WPARAM wParam, LPARAM lParam);
    // The procedure every message of the control goes through; replaceable. The
    // control's own WndProc is the one it starts with.
    TWndMethod WindowProc;
    // The class's message map; what it does not handle goes to DefaultHandler.
    virtual void Dispatch(TMessage& message);
    virtual void DefaultHandler(TMessage& message);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

protected:
    friend class TWinControl;
    friend class TControlCanvas;

    virtual void WndProc(TMessage& message);
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void Click();
    virtual void DblClick();
    virtual void KeyDown(WORD& key, TShiftState shift);
    virtual void KeyUp(WORD& key, TShiftState shift);
    virtual void KeyPress(wchar_t& key);
    virtual void DoEnter();
    virtual void DoExit();

    // The default handler of the font's OnChange: the control shows the new font.
    void FontChanged(TObject* sender);
    virtual void FontChangedHook() { Invalidate(); }
    virtual void TextChanged() { Invalidate(); }
    virtual void VisibleChanged();
    virtual void EnabledChanged() { Invalidate(); }
    virtual void ColorChanged() { Invalidate(); }
    // The window (for a graphic control the parent's) that shows the control, or null.
    virtual HWND ShowingWindow() const;
    virtual void SetClientSize(int width, int height);
    // The bounds changed (by SetBounds or by the window itself).
    virtual void BoundsChanged() {}
    void ParentFontChanged();

    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks};

private:
    void WMButtonDown(TMessage& message, TMouseButton button, bool doubleClick);
    void WMButtonUp(TMessage& message, TMouseButton button);
    void WMMouseMove(TMessage& message);

    TWinControl* FParent = nullptr;
    bool FVisible = true;
    bool FEnabled = true;
    bool FClicked = false;   // a left press began on the control and has not been released
    UnicodeString FCaption;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    TColor FColor = clBtnFace;
    UnicodeString FHint;
    bool FShowHint = false;
    TAlign FAlign = alNone;
    bool FAutoSize = false;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    // The window, made (with the parents' windows) when first asked for.
    HWND Handle();
    bool HandleAllocated() const { return FHandle != nullptr; }
    void HandleNeeded() { Handle(); }
    // The control that owns a window of the class library, or null.
    static TWinControl* FromHandle(HWND window);

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int index) const { return FControls.at(static_cast<std::size_t>(index)); }

    bool Focused() const;
    bool CanFocus() const;
    void SetFocus();

    void SetBounds(int left, int top, int width, int height) override;
    TRect ClientRect() override;
    void Invalidate() override;
    void BringToFront() override;
    void SetParent(TWinControl* parent) override;

    TBrush* Brush() const { return FBrush.get(); }

protected:
    // Puts on or takes off the sunken client edge of a window that already exists.
    void SetClientEdge(bool on);
    friend class TControl;
    friend LRESULT CALLBACK StdWndProc(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT CALLBACK InitWndProc(HWND, UINT, WPARAM, LPARAM);

    struct TCreateParams {
        UnicodeString Caption;
        DWORD Style = 0;
        DWORD ExStyle = 0;
        int X = 0;
        int Y = 0;
        int Width = 0;
        int Height = 0;
        HWND WndParent = nullptr;
        WNDCLASSW WindowClass{};
        UnicodeString WinClassName;
    };
    virtual void CreateParams(TCreateParams& params);
    // Makes the window a copy of a system class (its procedure becomes the default handler).
    void CreateSubClass(TCreateParams& params, const wchar_t* systemClass);
    // Makes the window; descendants that set it up further run this first.
    virtual void CreateWnd();
    void DestroyHandle();
    // A window with no parent control (a form) may be made without one.
    virtual bool IsTopLevel() const { return false; }

    void WndProc(TMessage& message) override;
    void Dispatch(TMessage& message) override;
    void DefaultHandler(TMessage& message) override;
    // Paints the control's own look on dc (the paint's buffer).
    virtual void PaintWindow(HDC dc);
    // Paints the visible graphic children on dc, in their order, each clipped to its bounds.
    void PaintControls(HDC dc);

    void FontChangedHook() override;
    void TextChanged() override;
    void VisibleChanged() override;
    void EnabledChanged() override;
    void ColorChanged() override;
    HWND ShowingWindow() const override { return FHandle; }
    void SetClientSize(int width, int height) override;

    HWND FHandle = nullptr;
    WNDPROC FDefWndProc = nullptr;

private:
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    void CreateHandle();
    void AttachHandle(HWND window);
    void DetachHandle();
    void UpdateBoundsFromWindow();
    // Passes a mouse message to the graphic child that should have it; true when one did.
    bool IsControlMouseMsg(TMessage& message);
    TControl* GraphicControlAt(TPoint point);
    TWinControl* ChildById(UINT id) const;
    void WMPaint(TMessage& message);
    void WMEraseBkgnd(TMessage& message);
    void WMWindowPosChanged(TMessage& message);
    void WMCaptureChanged(TMessage& message);
    void WMKeyDown(TMessage& message);
    void WMKeyUp(TMessage& message);
    void WMChar(TMessage& message);
    // The key as the input method left it goes to the default handler; 0 means the method took it.
    void PassKeyOn(TMessage& message, WPARAM key);
    void WMSetFocus(TMessage& message);
    void WMKillFocus(TMessage& message);
    void WMCommand(TMessage& message);
    void WMDrawItem(TMessage& message);
    void WMMeasureItem(TMessage& message);
    // An owner-drawn item goes to the child control it names; a menu's goes to the default handler.
    void ReflectItemToChild(UINT controlType, UINT controlId, TMessage& message);
    void ReflectToChild(TWinControl* child, TMessage& message);

    std::vector<TControl*> FControls;
    std::unique_ptr<TBrush> FBrush;
    UINT FChildId;   // unique among all windows made here, so a parent finds its child by it
};

class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* owner);
    ~TGraphicControl() override;

    TCanvas* Canvas() const { return FCanvas.get(); }
    void SetBounds(int left, int top, int width, int height) override;

protected:
    friend class TWinControl;
    virtual void Paint() {}

private:
    void PaintOn(HDC dc);

    std::unique_ptr<TControlCanvas> FCanvas;
};

class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* owner);
    ~TCustomControl() override;

    TCanvas* Canvas() const { return FCanvas.get(); }

protected:
    virtual void Paint() {}
    void PaintWindow(HDC dc) override;

private:
    std::unique_ptr<TControlCanvas> FCanvas;
};

// The shift state of the keyboard now (Shift, Ctrl, Alt).
TShiftState KeyboardShiftState();
