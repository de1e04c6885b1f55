/*
 * Wraps GDI drawing in objects that make their handles late and report changes through OnChange.
 * Fonts and brushes only mark their handle stale when changed; the canvas hears of it, takes the
 * old object out of its DC and selects the new one at the next Handle. Bitmaps keep their pixels
 * in a top-down DIB section, reached both by memory and through a canvas of their own, so the
 * section must leave that canvas's DC before it is replaced. A picture owns one graphic of some
 * kind, picks the kind by file extension when loading, and passes the graphic's changes on to its
 * own listener.
 */
#include "Graphics.h"

#include "PngImage.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <map>
#include <vector>

// AsRect hands a TRect to Windows as a RECT without copying, so results that Windows writes land
// in the caller's rectangle; this holds only while the layouts agree.
static_assert(sizeof(TRect) == sizeof(RECT) && offsetof(TRect, Bottom) == offsetof(RECT, bottom), "TRect is laid out as RECT");
static_assert(sizeof(TSize) == sizeof(SIZE), "TSize is laid out as SIZE");

namespace {

RECT* AsRect(TRect& rect) { return reinterpret_cast<RECT*>(&rect); }
const RECT* AsRect(const TRect& rect) { return reinterpret_cast<const RECT*>(&rect); }

}  // namespace

std::vector<std::uint8_t> ReadWholeFile(const UnicodeString& fileName, std::int64_t maxSize, const wchar_t* tooLarge) {
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    const std::int64_t size = stream.Size();
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size < 0 || size > maxSize) throw EInvalidGraphic(tooLarge);
    std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
    std::size_t filled = 0;
    while (filled < data.size()) {
        // Read takes a 32-bit count, so the file comes in pieces of at most 16 MiB: one of 40 MiB
        // is asked for as 16, 16 and 8.
        const std::size_t chunk = std::min<std::size_t>(data.size() - filled, 1u << 24);
        const std::int32_t read = stream.Read(data.data() + filled, static_cast<std::int32_t>(chunk));
        if (read <= 0) break;
        filled += static_cast<std::size_t>(read);
    }
    // A file that ends early leaves a shorter buffer, not a tail of zeros; the decoders judge it
    // by its real length.
    data.resize(filled);
    return data;
}

TColor ColorToRGB(TColor color) {
    // A system colour is an index and not an RGB value, so it has to be looked up before GDI can
    // use it.
    if (IsSystemColor(color)) return static_cast<TColor>(GetSysColor(SystemColorIndex(color)));
    return color;
}

int ScreenPixelsPerInch() {
    // Asked once and kept for the life of the process; 96 stands in when the screen gives no
    // answer.
    static const int pixelsPerInch = [] {
        WindowDC screen(nullptr);
        const int value = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
        return value > 0 ? value : 96;
    }();
    return pixelsPerInch;
}

// ---- TFont -------------------------------------------------------------------------

TFont::TFont() : FName(L"Tahoma"), FHeight(FontHeightFromSize(8, ScreenPixelsPerInch())) {}

TFont::~TFont() = default;

void TFont::Assign(TPersistent* source) {
    if (source == this) return;
    auto* other = dynamic_cast<TFont*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // Comparing all the fields first means OnChange runs once for the whole assignment, or not at
    // all when nothing differs.
    const bool same = FName == other->FName && FHeight == other->FHeight && FColor == other->FColor &&
                      FStyle == other->FStyle && FCharset == other->FCharset;
    if (same) return;
    FName = other->FName;
    FHeight = other->FHeight;
    FColor = other->FColor;
    FStyle = other->FStyle;
    FCharset = other->FCharset;
    Changed();
}

void TFont::SetName(const UnicodeString& value) {
    if (value == FName) return;
    FName = value;
    Changed();
}

void TFont::SetHeight(int value) {
    if (value == FHeight) return;
    FHeight = value;
    Changed();
}

// Only the height is stored; the size is worked out from it at the screen's resolution.
int TFont::Size() const { return FontSizeFromHeight(FHeight, ScreenPixelsPerInch()); }

void TFont::SetSize(int value) { SetHeight(FontHeightFromSize(value, ScreenPixelsPerInch())); }

void TFont::SetColor(TColor value) {
    if (value == FColor) return;
    FColor = value;
    Changed();
}

void TFont::SetStyle(const TFontStyles& value) {
    if (value == FStyle) return;
    FStyle = value;
    Changed();
}

void TFont::SetCharset(TFontCharset value) {
    if (value == FCharset) return;
    FCharset = value;
    Changed();
}

void TFont::Changed() {
    // The old HFONT stays until the next Handle: a canvas that has it selected
    // hears OnChange first and puts it out of its DC.
    FHandleStale = true;
    OnChange(this);
}

HFONT TFont::Handle() {
    if (!FHandleStale && FHandle) return FHandle.get();
    LOGFONTW font{};
    // A negative height asks for the height of the characters, a positive one for that of the
    // whole cell.
    font.lfHeight = FHeight;
    font.lfWeight = FStyle.count(fsBold) ? FW_BOLD : FW_NORMAL;
    font.lfItalic = FStyle.count(fsItalic) ? TRUE : FALSE;
    font.lfUnderline = FStyle.count(fsUnderline) ? TRUE : FALSE;
    font.lfStrikeOut = FStyle.count(fsStrikeOut) ? TRUE : FALSE;
    font.lfCharSet = FCharset;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH;
    // At most 31 characters are copied, and the zeroed structure supplies the terminator that
    // wcsncpy leaves out for a long name.
    wcsncpy(font.lfFaceName, FName.c_str(), LF_FACESIZE - 1);   // a longer name is cut
    FontHandle handle(CreateFontIndirectW(&font));
    if (!handle) throw EOutOfResources(L"Cannot create the font \"" + FName + L"\"");
    // The old font is deleted here, once its replacement exists; if creation failed, the old one
    // would still be held and still be stale.
    FHandle = std::move(handle);
    FHandleStale = false;
    return FHandle.get();
}

// ---- TBrush ------------------------------------------------------------------------

TBrush::TBrush() = default;

TBrush::~TBrush() = default;

void TBrush::Assign(TPersistent* source) {
    if (source == this) return;
    auto* other = dynamic_cast<TBrush*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    if (FColor == other->FColor && FStyle == other->FStyle) return;
    FColor = other->FColor;
    FStyle = other->FStyle;
    Changed();
}

void TBrush::SetColor(TColor value) {
    if (value == FColor) return;
    FColor = value;
    Changed();
}

void TBrush::SetStyle(TBrushStyle value) {
    if (value == FStyle) return;
    FStyle = value;
    Changed();
}

void TBrush::Changed() {
    FHandleStale = true;   // kept until the next Handle, as TFont does
    OnChange(this);
}

HBRUSH TBrush::Handle() {
    // A stock object, which the brush does not own and need not delete; a solid brush made earlier
    // stays cached for when the style changes back.
    if (FStyle == bsClear) return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    if (!FHandleStale && FHandle) return FHandle.get();
    BrushHandle handle(CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(FColor))));
    if (!handle) throw EOutOfResources(L"Cannot create a brush");
    FHandle = std::move(handle);
    FHandleStale = false;
    return FHandle.get();
}

// ---- TCanvas -----------------------------------------------------------------------

TCanvas::TCanvas() : FFont(std::make_unique<TFont>()), FBrush(std::make_unique<TBrush>()) {
    // The canvas depends on these two handlers to deselect a changed object. Giving its font or
    // brush another OnChange would leave the old handle selected in the DC while the next Handle
    // call deletes it.
    FFont->OnChange = TNotifyEvent(this, &TCanvas::FontChanged);
    FBrush->OnChange = TNotifyEvent(this, &TCanvas::BrushChanged);
}

// Puts the DC's previous font and brush back before the canvas's own are destroyed.
TCanvas::~TCanvas() { SetHandle(nullptr); }

// Gets a DC from CreateHandle if there is none, then selects whichever of font and brush is
// missing. Text colour travels with the font, background colour and mode with the brush, so a
// change to either renews just its own part. Fetch the DC through here before each GDI call rather
// than keeping it across property changes.
HDC TCanvas::Handle() {
    if (!FHandle) CreateHandle();
    if (!FHandle) throw Exception(L"Canvas does not allow drawing");
    if (!FSelectedFont) {
        // Made before the selection is recorded: if this throws, FSelectedFont stays empty and the
        // next call tries again.
        HFONT font = FFont->Handle();
        FSelectedFont.emplace(FHandle, font);
        SetTextColor(FHandle, static_cast<COLORREF>(ColorToRGB(FFont->Color())));
    }
    if (!FSelectedBrush) {
        HBRUSH brush = FBrush->Handle();
        FSelectedBrush.emplace(FHandle, brush);
        SetBkColor(FHandle, static_cast<COLORREF>(ColorToRGB(FBrush->Color())));
        SetBkMode(FHandle, FBrush->Style() == bsClear ? TRANSPARENT : OPAQUE);
    }
    return FHandle;
}

void TCanvas::SetHandle(HDC dc) {
    if (dc == FHandle) return;
    // Each selection restores the previous object in the DC it came from, so both must be undone
    // while that DC still exists.
    ReleaseFont();
    ReleaseBrush();
    FHandle = dc;
}

void TCanvas::ReleaseFont() { FSelectedFont.reset(); }

void TCanvas::ReleaseBrush() { FSelectedBrush.reset(); }

// Deselecting is enough: the next Handle finds no selection and picks up the new font and colour.
void TCanvas::FontChanged(TObject*) { ReleaseFont(); }

void TCanvas::BrushChanged(TObject*) { ReleaseBrush(); }

// Methods that draw end here. For a bitmap's canvas the call continues through
// TBitmap::CanvasChanged to the owning picture and so to the control that shows it.
void TCanvas::Changed() { OnChange(this); }

void TCanvas::FillRect(const TRect& rect) {
    HDC dc = Handle();
    ::FillRect(dc, AsRect(rect), FBrush->Handle());
    Changed();
}

void TCanvas::Draw(int x, int y, TGraphic* graphic) {
    // An empty graphic draws nothing and reports no change.
    if (!graphic || graphic->Empty()) return;
    graphic->Draw(this, Rect(x, y, x + graphic->Width(), y + graphic->Height()));
    Changed();
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic* graphic) {
    if (!graphic || graphic->Empty()) return;
    graphic->Draw(this, rect);
    Changed();
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect) {
    HDC target = Handle();
    HDC from = source->Handle();
    StretchBlt(target, dest.Left, dest.Top, dest.Width(), dest.Height(), from, sourceRect.Left, sourceRect.Top,
               sourceRect.Width(), sourceRect.Height(), static_cast<DWORD>(FCopyMode));
    Changed();
}

void TCanvas::TextOut(int x, int y, const UnicodeString& text) {
    ExtTextOutW(Handle(), x, y, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    Changed();
}

TSize TCanvas::TextExtent(const UnicodeString& text) {
    SIZE size{};
    GetTextExtentPoint32W(Handle(), text.c_str(), static_cast<int>(text.size()), &size);
    return TSize{size.cx, size.cy};
}

int TCanvas::DrawText(const UnicodeString& text, TRect& rect, UINT format) {
    // DT_MODIFYSTRING would write an ellipsis into the caller's constant text.
    format &= ~static_cast<UINT>(DT_MODIFYSTRING);
    const int height = DrawTextW(Handle(), text.c_str(), static_cast<int>(text.size()), AsRect(rect), format);
    // With DT_CALCRECT the text is only measured and rect updated, so nothing has been drawn to
    // report.
    if (!(format & DT_CALCRECT)) Changed();
    return height;
}

TColor TCanvas::Pixels(int x, int y) { return static_cast<TColor>(GetPixel(Handle(), x, y)); }

// ---- TGraphic ----------------------------------------------------------------------

void TGraphic::SetTransparent(bool value) {
    if (value == FTransparent) return;
    FTransparent = value;
    Changed();
}

// Setting true also raises OnChange; setting false clears the flag quietly.
void TGraphic::SetModified(bool value) {
    if (value)
        Changed();
    else
        FModified = false;
}

void TGraphic::Changed() {
    FModified = true;
    OnChange(this);
}

// ---- TBitmap -----------------------------------------------------------------------

// The canvas of a bitmap: a memory DC of its own with the bitmap selected into it,
// made when it is first needed and given up whenever the bitmap needs its section free.
class TBitmapCanvas : public TCanvas {
public:
    explicit TBitmapCanvas(TBitmap* bitmap) : FBitmap(bitmap) {}
    // Done here and not left to the base destructor, which runs after FDC has already been
    // deleted.
    ~TBitmapCanvas() override { FreeContext(); }

    // The order matters: font and brush leave the DC, then the bitmap, then the DC is deleted.
    // Calling it again does no harm, and the next Handle builds everything anew, so the canvas
    // object itself stays valid.
    void FreeContext() {
        SetHandle(nullptr);
        FSelectedBitmap.reset();
        FDC.reset();
    }

protected:
    void CreateHandle() override {
        MemoryDC dc(CreateCompatibleDC(nullptr));
        if (!dc) throw EOutOfResources(L"Cannot create a device context");
        FDC = std::move(dc);
        // With no section the DC keeps the one-pixel monochrome bitmap it starts with, so drawing
        // on an empty bitmap's canvas leaves no pixels in the TBitmap.
        if (FBitmap->FDib) FSelectedBitmap.emplace(FDC.get(), FBitmap->FDib.get());
        SetHandle(FDC.get());
    }

private:
    TBitmap* FBitmap;
    MemoryDC FDC;
    std::optional<SelectedObject> FSelectedBitmap;
};

// A section not yet given to a bitmap. bits points into memory that belongs to handle, so the two
// must move together; stride is the distance in bytes from one row to the next.
struct TBitmap::Image {
    BitmapHandle handle;
    std::uint8_t* bits = nullptr;
    std::size_t stride = 0;
};

namespace {

// Formats other than the two named are stored as 32 bits without alpha. BitsOf must agree with
// this, or rows would be copied at the wrong width.
PixelLayout LayoutOf(TPixelFormat format) {
    switch (format) {
    case pf24bit: return PixelLayout::bgr24;
    case pf32bit: return PixelLayout::bgra32;
    default: return PixelLayout::bgrx32;
    }
}

int BitsOf(TPixelFormat format) { return format == pf24bit ? 24 : 32; }

}  // namespace

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
    FCanvas.reset();   // its DC lets go of the section before the section goes
}

void TBitmap::Assign(TPersistent* source) {
    if (source == this) return;
    // A null source empties the bitmap but leaves its pixel format and transparency settings
    // alone.
    if (!source) {
        ReleaseCanvasContext();
        FDib.reset();
        FBits = nullptr;
        FStride = 0;
        FWidth = FHeight = 0;
        Changed();
        return;
    }
    auto* other = dynamic_cast<TBitmap*>(source);
    if (!other) {
        TGraphic::Assign(source);
        return;
    }
    // The copy is finished before TakeImage touches this bitmap, so a failed allocation leaves the
    // old picture in place.
    Image image;
    if (!other->Empty()) {
        image = CreateImage(other->FWidth, other->FHeight, other->FPixelFormat);
        // Drawing on the source's canvas may still be queued and not yet in its memory.
        GdiFlush();
        // Equal width and format give equal strides, so the rows can be copied as one block.
        std::memcpy(image.bits, other->FBits, other->FStride * std::size_t(other->FHeight));
    }
    TakeImage(std::move(image), other->FWidth, other->FHeight, other->FPixelFormat);
    FTransparentColor = other->FTransparentColor;
    FTransparentMode = other->FTransparentMode;
    FAlphaFormat = other->FAlphaFormat;
    // Set directly, not through SetTransparent, so the listener hears of one change and not
    // several.
    FTransparent = other->FTransparent;
    Changed();
}

void TBitmap::SetSize(int width, int height) {
    if (width < 0 || height < 0) throw EInvalidGraphic(L"Invalid bitmap size");
    if (width == FWidth && height == FHeight) return;
    Image image;
    // A size such as 100 by 0 is accepted and remembered, but has no section.
    if (width > 0 && height > 0) {
        image = CreateImage(width, height, FPixelFormat);
        if (!Empty()) {
            GdiFlush();
            // Only the overlap is copied: a 24-bit bitmap going from 10 by 10 to 20 by 5 keeps 10
            // * 3 = 30 bytes of each of 5 rows. The rest stays zero from CreateImage. Strides
            // differ, hence row by row.
            const std::size_t rowBytes = std::size_t(std::min(width, FWidth)) * BytesPerPixel(LayoutOf(FPixelFormat));
            for (int y = 0; y < std::min(height, FHeight); ++y)
                std::memcpy(image.bits + std::size_t(y) * image.stride, FBits + std::size_t(y) * FStride, rowBytes);
        }
    }
    TakeImage(std::move(image), width, height, FPixelFormat);
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat value) {
    if (value == FPixelFormat) return;
    // With no pixels to convert, the format is just noted for the next section.
    if (Empty()) {
        FPixelFormat = value;
        Changed();
        return;
    }
    Image image = CreateImage(FWidth, FHeight, value);
    GdiFlush();
    for (int y = 0; y < FHeight; ++y)
        ConvertRow(FBits + std::size_t(y) * FStride, LayoutOf(FPixelFormat), image.bits + std::size_t(y) * image.stride,
                   LayoutOf(value), FWidth);
    TakeImage(std::move(image), FWidth, FHeight, value);
    Changed();
}

// Row 0 is the top one. The pointer lasts until the section is replaced, by a new size, format,
// assignment or load. Writing through it raises no OnChange, so the caller has to report the
// change.
void* TBitmap::ScanLine(int row) {
    if (Empty() || row < 0 || row >= FHeight) throw EInvalidGraphic(L"Scan line index out of range");
    GdiFlush();   // drawing through the canvas may still be queued
    return FBits + std::size_t(row) * FStride;
}

TCanvas* TBitmap::Canvas() {
    if (!FCanvas) {
        FCanvas = std::make_unique<TBitmapCanvas>(this);
        FCanvas->OnChange = TNotifyEvent(this, &TBitmap::CanvasChanged);
    }
    return FCanvas.get();
}

HBITMAP TBitmap::Handle() {
    // A bitmap can be selected into only one DC at a time, so the canvas lets go of it for the
    // caller's sake. Using the canvas afterwards selects it again. The bitmap still owns the
    // handle.
    ReleaseCanvasContext();
    return FDib.get();
}

TColor TBitmap::TransparentColor() const {
    if (FTransparentMode == tmFixed) return FTransparentColor;
    if (Empty()) return clDefault;
    GdiFlush();
    // In automatic mode the colour comes from the bottom-left pixel, the first one of the last row
    // in this top-down layout. It therefore follows changes to the pixels.
    const std::uint8_t* pixel = FBits + std::size_t(FHeight - 1) * FStride;
    // Draw masks the added top byte off again before it uses the colour as a key.
    return ColorFromBgr(pixel[0], pixel[1], pixel[2]) | 0x02000000;
}

void TBitmap::SetTransparentColor(TColor value) {
    // clDefault is the request for automatic mode; any other colour fixes it.
    const TTransparentMode mode = value == clDefault ? tmAuto : tmFixed;
    if (value == FTransparentColor && mode == FTransparentMode) return;
    FTransparentColor = value;
    FTransparentMode = mode;
    Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode value) {
    if (value == FTransparentMode) return;
    // Fixing the colour keeps the one that the automatic mode gives now.
    SetTransparentColor(value == tmAuto ? clDefault : TransparentColor());
}

void TBitmap::SetAlphaFormat(TAlphaFormat value) {
    if (value == FAlphaFormat) return;
    FAlphaFormat = value;
    Changed();
}

void TBitmap::LoadFromFile(const UnicodeString& fileName) {
    // Allows four bytes for each pixel of the largest image, plus some room; anything bigger is
    // refused unread.
    constexpr std::int64_t kMaxFileSize = kMaxImagePixels * 4 + std::int64_t(kMaxImageSide) * 4 + 65536;
    const std::vector<std::uint8_t> data = ReadWholeFile(fileName, kMaxFileSize, L"Bitmap file is too large");
    const std::optional<DecodedImage> decoded = DecodeBmp(data.data(), data.size());
    if (!decoded) throw EInvalidGraphic(L"Bitmap image is not valid");

    // The copy below needs a decoded layout with pixels as wide as the chosen format: bgra32 goes
    // with pf32bit, bgr24 with pf24bit.
    const TPixelFormat format = decoded->layout == PixelLayout::bgra32 ? pf32bit : pf24bit;
    Image image = CreateImage(decoded->width, decoded->height, format);
    // The decoder packs its rows tightly while a DIB pads them to four bytes: 5 pixels at 24 bits
    // take 15 bytes here and 16 in the section.
    const std::size_t rowBytes = std::size_t(decoded->width) * BytesPerPixel(decoded->layout);
    for (int y = 0; y < decoded->height; ++y)
        std::memcpy(image.bits + std::size_t(y) * image.stride, decoded->pixels.data() + std::size_t(y) * rowBytes,
                    rowBytes);
    TakeImage(std::move(image), decoded->width, decoded->height, format);
    Changed();
}

void TBitmap::Draw(TCanvas* canvas, const TRect& rect) {
    if (Empty()) return;
    HDC source = Canvas()->Handle();
    HDC target = canvas->Handle();
    if (Transparent()) {
        // Pixels of exactly this colour are skipped. The key has to be a plain RGB value, so
        // system colours are resolved and the top byte removed.
        const COLORREF key = static_cast<COLORREF>(ColorToRGB(TransparentColor()) & 0xFFFFFF);
        TransparentBlt(target, rect.Left, rect.Top, rect.Width(), rect.Height(), source, 0, 0, FWidth, FHeight, key);
        return;
    }
    // Colour on colour: the default mode would AND pixels together when shrinking.
    const int oldMode = SetStretchBltMode(target, COLORONCOLOR);
    StretchBlt(target, rect.Left, rect.Top, rect.Width(), rect.Height(), source, 0, 0, FWidth, FHeight,
               static_cast<DWORD>(canvas->CopyMode()));
    // The target DC is shared with other drawing, so its mode is put back; zero means the change
    // had failed.
    if (oldMode) SetStretchBltMode(target, oldMode);
}

std::unique_ptr<TGraphic> TBitmap::NewEmpty() const { return std::make_unique<TBitmap>(); }

void TBitmap::CanvasChanged(TObject*) { Changed(); }

void TBitmap::ReleaseCanvasContext() {
    if (FCanvas) FCanvas->FreeContext();
}

// Swaps in a finished section with the size and format that describe it; these fields must change
// together, since row addresses are computed from them. It raises no OnChange: callers finish
// their other fields first and then call Changed.
void TBitmap::TakeImage(Image&& image, int width, int height, TPixelFormat format) {
    ReleaseCanvasContext();   // the old section leaves the DC before it is deleted
    FDib = std::move(image.handle);
    FBits = image.bits;
    FStride = image.stride;
    FWidth = width;
    FHeight = height;
    FPixelFormat = format;
}

TBitmap::Image TBitmap::CreateImage(int width, int height, TPixelFormat format) {
    const int bits = BitsOf(format);
    const std::size_t stride = DibRowStride(width, bits);
    // Dividing tests the total size without overflowing. With a 32-bit size_t, a height of 60000
    // allows a stride of 2147483647 / 60000 = 35791, so 40000 is refused.
    if (stride == 0 || height <= 0 || stride > SIZE_MAX / 2 / std::size_t(height))
        throw EOutOfResources(L"Bitmap too large");
    const BITMAPINFO info = DibInfo(width, -height, static_cast<WORD>(bits));   // top-down: row 0 first in memory
    void* pixels = nullptr;
    Image image;
    image.handle.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
    if (!image.handle || !pixels) throw EOutOfResources(L"Out of system resources");
    image.bits = static_cast<std::uint8_t*>(pixels);
    image.stride = stride;
    // SetSize relies on this: the area it adds when growing starts out as zeros.
    std::memset(image.bits, 0, stride * std::size_t(height));
    return image;
}

// ---- TIcon -------------------------------------------------------------------------

TIcon::TIcon() = default;

TIcon::~TIcon() = default;

void TIcon::Assign(TPersistent* source) {
    if (source == this) return;
    auto* other = dynamic_cast<TIcon*>(source);
    if (!other) {
        TGraphic::Assign(source);
        return;
    }
    IconHandle copy;
    if (other->FHandle) {
        // Each icon object destroys its own handle, so sharing one would destroy it twice.
        copy.reset(CopyIcon(other->FHandle.get()));
        if (!copy) throw EOutOfResources(L"Cannot copy the icon");
    }
    TakeIcon(std::move(copy), other->FWidth, other->FHeight);
}

// Takes ownership of the handle, which is destroyed with this object or when another replaces it.
// Null empties the icon.
void TIcon::SetHandle(HICON icon) {
    // Taking the handle already held would destroy it and then keep it.
    if (icon && icon == FHandle.get()) return;
    IconHandle owned(icon);
    int width = 0, height = 0;
    ICONINFO info{};
    if (icon && GetIconInfo(icon, &info)) {
        // GetIconInfo creates both bitmaps for the caller, and these owners delete them on the way
        // out.
        BitmapHandle colour(info.hbmColor), mask(info.hbmMask);
        BITMAP bitmap{};
        if (colour && GetObjectW(colour.get(), sizeof bitmap, &bitmap)) {
            width = bitmap.bmWidth;
            height = bitmap.bmHeight;
        } else if (mask && GetObjectW(mask.get(), sizeof bitmap, &bitmap)) {
            width = bitmap.bmWidth;
            // A mask of 32 by 64 means an icon of 32 by 32.
            height = bitmap.bmHeight / 2;   // a monochrome icon's mask holds both halves
        }
    }
    TakeIcon(std::move(owned), width, height);
}

void TIcon::LoadFromFile(const UnicodeString& fileName) {
    constexpr std::int64_t kMaxFileSize = 16 << 20;
    std::vector<std::uint8_t> data = ReadWholeFile(fileName, kMaxFileSize, L"Icon file is too large");
    // An icon file can hold several images; the one chosen here supplies the bytes and the size
    // passed on below.
    const std::optional<IconImageRef> ref = FindIconImage(data.data(), data.size());
    if (!ref) throw EInvalidGraphic(L"Icon image is not valid");
    IconHandle icon(CreateIconFromResourceEx(data.data() + ref->offset, static_cast<DWORD>(ref->size), TRUE,
                                             0x00030000, ref->width, ref->height, LR_DEFAULTCOLOR));
    if (!icon) throw EInvalidGraphic(L"Icon image is not valid");
    TakeIcon(std::move(icon), ref->width, ref->height);
}

void TIcon::Draw(TCanvas* canvas, const TRect& rect) {
    if (!FHandle) return;
    // The icon is scaled to the rectangle, but a width or height of zero makes DrawIconEx use the
    // icon's actual size.
    DrawIconEx(canvas->Handle(), rect.Left, rect.Top, FHandle.get(), rect.Width(), rect.Height(), 0, nullptr, DI_NORMAL);
}

std::unique_ptr<TGraphic> TIcon::NewEmpty() const { return std::make_unique<TIcon>(); }

// Unlike TBitmap::TakeImage, this reports the change itself, so callers must not do it again.
void TIcon::TakeIcon(IconHandle icon, int width, int height) {
    FHandle = std::move(icon);
    FWidth = width;
    FHeight = height;
    Changed();
}

// ---- TPicture ----------------------------------------------------------------------

namespace {

// Registration and lookup both use this form, so ".png", "png" and "PNG" all become "PNG".
UnicodeString FormatKey(UnicodeString extension) {
    if (!extension.empty() && extension.front() == L'.') extension.erase(0, 1);
    return UpperCase(extension);
}

std::map<UnicodeString, TGraphicFactory>& FileFormats() {
    // Built on first use, so a format can be registered even while other globals are still being
    // constructed.
    static std::map<UnicodeString, TGraphicFactory> formats = {
        {L"BMP", [] { return std::unique_ptr<TGraphic>(std::make_unique<TBitmap>()); }},
        {L"ICO", [] { return std::unique_ptr<TGraphic>(std::make_unique<TIcon>()); }},
        {L"PNG", &NewPngImage},
    };
    return formats;
}

}  // namespace

TPicture::TPicture() = default;

TPicture::~TPicture() = default;

void TPicture::RegisterFileFormat(const UnicodeString& extension, TGraphicFactory factory) {
    if (!factory) return;
    // Registering an extension again replaces its factory, the built-in ones included.
    FileFormats()[FormatKey(extension)] = factory;
}

void TPicture::Assign(TPersistent* source) {
    if (source == this) return;
    if (!source) {
        SetGraphic(nullptr);
        return;
    }
    // Tested before TGraphic: what is copied is the graphic inside the other picture, and an empty
    // picture empties this one.
    if (auto* other = dynamic_cast<TPicture*>(source)) {
        SetGraphic(other->Graphic());
        return;
    }
    if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
        SetGraphic(graphic);
        return;
    }
    TPersistent::Assign(source);
}

void TPicture::SetGraphic(TGraphic* value) {
    // Copying the held graphic onto itself is pointless, but null goes on to clear the picture.
    if (value == FGraphic.get() && value) return;
    std::unique_ptr<TGraphic> copy;
    if (value) {
        // NewEmpty gives an object of the value's own class without naming it here. The caller
        // keeps value, and the copy has no listener yet, so filling it notifies nobody.
        copy = value->NewEmpty();
        copy->Assign(value);
    }
    Hold(std::move(copy));
}

// A graphic of another kind, such as an icon, is dropped and an empty bitmap takes its place, so
// even a call meant only for reading can change the picture.
TBitmap* TPicture::Bitmap() {
    if (auto* bitmap = dynamic_cast<TBitmap*>(FGraphic.get())) return bitmap;
    auto bitmap = std::make_unique<TBitmap>();
    TBitmap* result = bitmap.get();
    Hold(std::move(bitmap));
    return result;
}

void TPicture::LoadFromFile(const UnicodeString& fileName) {
    const UnicodeString extension = ExtractFileExt(fileName);
    // The extension alone picks the class; the file's contents are first looked at when that class
    // loads them.
    const auto format = FileFormats().find(FormatKey(extension));
    if (format == FileFormats().end())
        throw EInvalidGraphic(L"Unknown picture file extension (" + extension + L")");
    std::unique_ptr<TGraphic> graphic = format->second();
    // Loaded before it is held, so a bad file throws and leaves the current graphic untouched.
    graphic->LoadFromFile(fileName);
    Hold(std::move(graphic));
}

void TPicture::GraphicChanged(TObject*) { OnChange(this); }

// Deletes the previous graphic, so pointers got earlier from Graphic or Bitmap are dead after
// this. The listener is attached to the finished graphic and OnChange raised once, for null as
// well.
void TPicture::Hold(std::unique_ptr<TGraphic> graphic) {
    FGraphic = std::move(graphic);
    if (FGraphic) FGraphic->OnChange = TNotifyEvent(this, &TPicture::GraphicChanged);
    OnChange(this);
}
