#pragma once
// Owners of GDI and USER handles: one owner each, released when the owner goes; and
// the header of the bitmaps they make.
#include <memory>
#include <type_traits>

#include "Win32.h"

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const noexcept { DeleteObject(object); }
};
template <typename Handle>
using GdiObjectHandle = std::unique_ptr<std::remove_pointer_t<Handle>, GdiObjectDeleter>;

using FontHandle = GdiObjectHandle<HFONT>;
using BrushHandle = GdiObjectHandle<HBRUSH>;
using BitmapHandle = GdiObjectHandle<HBITMAP>;
using RegionHandle = GdiObjectHandle<HRGN>;

// A DC made by CreateCompatibleDC or CreateDCW.
struct DcDeleter {
    void operator()(HDC dc) const noexcept { DeleteDC(dc); }
};
using MemoryDC = std::unique_ptr<std::remove_pointer_t<HDC>, DcDeleter>;

struct IconDeleter {
    void operator()(HICON icon) const noexcept { DestroyIcon(icon); }
};
using IconHandle = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

// A window's DC (the screen's for a null window) from GetDC, given back with ReleaseDC.
class WindowDC {
public:
    explicit WindowDC(HWND window) : FWindow(window), FDC(GetDC(window)) {}
    ~WindowDC() {
        if (FDC) ReleaseDC(FWindow, FDC);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const { return FDC; }

private:
    HWND FWindow;
    HDC FDC;
};

// Selects an object into a DC and selects the previous one back when it goes.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : FDC(dc), FOld(SelectObject(dc, object)) {}
    ~SelectedObject() {
        if (FOld && FOld != HGDI_ERROR) SelectObject(FDC, FOld);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
    // False when the object could not be selected (a bitmap held by another DC).
    bool Selected() const { return FOld && FOld != HGDI_ERROR; }

private:
    HDC FDC;
    HGDIOBJ FOld;
};

// The header of a device-independent bitmap with no colour table, for CreateDIBSection
// and GetDIBits: a negative height keeps the rows top-down.
inline BITMAPINFO DibInfo(LONG width, LONG height, WORD bitsPerPixel = 32) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bitsPerPixel;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}
