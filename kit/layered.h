#pragma once
// Layered windows: a window maker that pushes a bitmap into a window with per-pixel
// alpha, a constant alpha or a colour key; form makers that shape a borderless form
// after its image's picture; drag delegates that let a left press on the image move
// the form.
#include <functional>
#include <memory>

#include "ExtCtrls.h"
#include "Forms.h"
#include "Win32.h"
#include "layered_logic.h"

namespace lm {

using TUpdateLayeredWindowProc = BOOL(WINAPI*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);

class PerPixelLayeredWindowBase {
public:
    PerPixelLayeredWindowBase();
    virtual ~PerPixelLayeredWindowBase() = default;
    PerPixelLayeredWindowBase(const PerPixelLayeredWindowBase&) = delete;
    PerPixelLayeredWindowBase& operator=(const PerPixelLayeredWindowBase&) = delete;

    virtual HBITMAP GetBitmapHandle(TGraphic* graphic) = 0;

    void Update(HWND window, TGraphic* graphic);
    void UpdateControl(TWinControl* control, TGraphic* graphic);
    void RemoveLayering(HWND window, bool clearClickThrough);
    void RemoveControl(TWinControl* control);
    // True when the extended style changed.
    bool SetLayeredStyle(HWND window, bool layered, bool clickThrough);
    void UpdateColorKey(HWND window, HBITMAP bitmap);
    // The bitmap holds straight alpha; with AC_SRC_ALPHA a premultiplied copy is pushed.
    void CallUpdateLayeredWindow(HWND window, HBITMAP bitmap, BLENDFUNCTION blend, DWORD flags);
    bool UsesPerPixelAlpha(HBITMAP bitmap);
    void ResolveUpdateLayeredWindow();

    void SetUseColorKey(bool value) { FSwitches.useColorKey = value; }
    bool GetUseColorKey() const { return FSwitches.useColorKey; }
    void SetColorKey(TColor value) { FSwitches.colorKey = value; }
    TColor GetColorKey() const { return FSwitches.colorKey; }
    void SetClickThrough(bool value) { FSwitches.clickThrough = value; }
    bool GetClickThrough() const { return FSwitches.clickThrough; }
    void SetUseConstantAlpha(bool value) { FSwitches.useConstantAlpha = value; }
    bool GetUseConstantAlpha() const { return FSwitches.useConstantAlpha; }
    void SetConstantAlpha(std::uint8_t value) { FSwitches.constantAlpha = value; }
    std::uint8_t GetConstantAlpha() const { return FSwitches.constantAlpha; }
    void SetPerPixelAlpha(bool value) { FSwitches.perPixelAlpha = value; }

    LayeredSwitches& Switches() { return FSwitches; }

private:
    LayeredSwitches FSwitches;
    TUpdateLayeredWindowProc FUpdateLayeredWindow = nullptr;
};

class TPerPixelLayeredWindowMaker : public PerPixelLayeredWindowBase {
public:
    // The graphic must be a TBitmap; anything else gives no bitmap.
    HBITMAP GetBitmapHandle(TGraphic* graphic) override;
};

class TDragDelegate {
public:
    TDragDelegate();
    virtual ~TDragDelegate();
    TDragDelegate(const TDragDelegate&) = delete;
    TDragDelegate& operator=(const TDragDelegate&) = delete;

    virtual void Install(TControl* control) = 0;
    virtual void Uninstall(TControl* control) = 0;

    void Attach(TForm* form, TControl* control);
    void Detach();
    bool IsAttached() const { return FControl != nullptr; }
    TForm* GetForm() const { return FForm; }

protected:
    // The control went away while attached: it is forgotten, nothing of it is touched.
    virtual void ControlFreed() { FControl = nullptr; }

private:
    class TControlWatch;

    TControl* FControl = nullptr;
    TForm* FForm = nullptr;
    std::unique_ptr<TControlWatch> FWatch;
};

class TNormalDrag : public TDragDelegate {
public:
    void Install(TControl* control) override;
    void Uninstall(TControl* control) override;
    void OnControlMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);

protected:
    void ControlFreed() override;

private:
    KeptHandler<TMouseEvent> FKeptHandler;
};

// Shows a warning about a form that a maker prepares (text, the form's name).
using TFormWarningDisplay = std::function<void(const UnicodeString& text, const UnicodeString& caption)>;
// Replaces the message box that shows the warnings (tests put their own in its
// place); an empty function restores the message box. Returns the previous one.
TFormWarningDisplay SetFormWarningDisplay(TFormWarningDisplay display);

class TShapedFormMaker {
public:
    TShapedFormMaker() = default;
    virtual ~TShapedFormMaker();
    TShapedFormMaker(const TShapedFormMaker&) = delete;
    TShapedFormMaker& operator=(const TShapedFormMaker&) = delete;

    virtual void Render(TForm* form, TImage* image) = 0;
    virtual void Restore(TForm* form) = 0;
    virtual void PrepareForm();
    virtual void SetColorKey(TColor color) = 0;
    virtual TColor GetColorKey() = 0;

    bool Attach(TImage* image);
    void Apply();
    bool IsAttached() const { return FForm && FImage; }
    void SetDraggable(bool value);
    bool GetDraggable() const { return FDraggable; }
    TForm* GetForm() const { return FForm; }
    TImage* GetImage() const { return FImage; }
    static TForm* FindParentForm(TImage* image);
    void InstallDrag();
    void RemoveDrag();

protected:
    TForm* FForm = nullptr;
    TImage* FImage = nullptr;
    std::unique_ptr<TDragDelegate> FDragDelegate;
    bool FDraggable = true;
};

class TPerPixelLayeredFormMaker : public TShapedFormMaker {
public:
    TPerPixelLayeredFormMaker();
    ~TPerPixelLayeredFormMaker() override;

    void Render(TForm* form, TImage* image) override;
    void Restore(TForm* form) override;
    void SetColorKey(TColor color) override;
    TColor GetColorKey() override;

    void SetUseColorKey(bool value);
    void SetClickThrough(bool value);
    void SetUseConstantAlpha(bool value);
    void SetConstantAlpha(std::uint8_t value);
    void SetPerPixelAlpha(bool value);
    bool GetUseColorKey() const { return FWindowMaker->GetUseColorKey(); }
    bool GetClickThrough() const { return FWindowMaker->GetClickThrough(); }
    bool GetUseConstantAlpha() const { return FWindowMaker->GetUseConstantAlpha(); }
    std::uint8_t GetConstantAlpha() const { return FWindowMaker->GetConstantAlpha(); }

private:
    template <typename T>
    void ChangeSwitch(T& field, T value);

    std::unique_ptr<TPerPixelLayeredWindowMaker> FWindowMaker;
};

}  // namespace lm
