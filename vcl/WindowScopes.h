#pragma once
// Scopes of a window's painting, and the edge where a window procedure hands an
// exception to the application instead of letting it unwind into the system.
#include "Controls.h"
#include "Win32.h"

// The paint of a window: BeginPaint here, EndPaint when it goes.
class PaintScope {
public:
    explicit PaintScope(HWND window) : FWindow(window), FDC(BeginPaint(window, &FPaint)) {}
    ~PaintScope() { EndPaint(FWindow, &FPaint); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    HDC dc() const { return FDC; }
    const RECT& area() const { return FPaint.rcPaint; }

private:
    HWND FWindow;
    PAINTSTRUCT FPaint{};
    HDC FDC;
};

// SaveDC here, RestoreDC when it goes.
class SavedDC {
public:
    explicit SavedDC(HDC dc) : FDC(dc), FSaved(SaveDC(dc)) {}
    ~SavedDC() {
        if (FSaved) RestoreDC(FDC, FSaved);
    }
    SavedDC(const SavedDC&) = delete;
    SavedDC& operator=(const SavedDC&) = delete;

private:
    HDC FDC;
    int FSaved;
};

// A control's canvas drawing on a given DC for one scope; given back however the
// drawing ends.
class CanvasOnDC {
public:
    CanvasOnDC(TControlCanvas& canvas, HDC dc) : FCanvas(canvas) {
        FCanvas.FreeHandle();
        FCanvas.SetHandle(dc);
    }
    ~CanvasOnDC() { FCanvas.SetHandle(nullptr); }
    CanvasOnDC(const CanvasOnDC&) = delete;
    CanvasOnDC& operator=(const CanvasOnDC&) = delete;

private:
    TControlCanvas& FCanvas;
};

// A control's canvas drawing outside a paint: the window DC it takes on first use is
// given back when the scope ends, however the drawing ends.
class CanvasHandleRelease {
public:
    explicit CanvasHandleRelease(TCanvas* canvas) : FCanvas(dynamic_cast<TControlCanvas*>(canvas)) {}
    ~CanvasHandleRelease() {
        if (FCanvas) FCanvas->FreeHandle();
    }
    CanvasHandleRelease(const CanvasHandleRelease&) = delete;
    CanvasHandleRelease& operator=(const CanvasHandleRelease&) = delete;

private:
    TControlCanvas* FCanvas;
};

// Application->HandleException for the exception being handled, when there is an
// Application; only inside a catch block.
void ReportCurrentException(TObject* sender);

// Runs an event handler; what it throws goes to the application's handler. An
// exception from that handler itself goes on to the caller.
template <typename Handler>
void ReportExceptions(TObject* sender, Handler&& handler) {
    try {
        handler();
    } catch (...) {
        ReportCurrentException(sender);
    }
}

// Runs a window procedure's work: what it throws goes to the application's handler,
// and if showing the error fails too, nothing unwinds into the system.
template <typename Work>
void AtWindowEdge(TObject* sender, Work&& work) noexcept {
    try {
        ReportExceptions(sender, work);
    } catch (...) {
        // Showing the error failed too.
    }
}
