#pragma once
// Graphics of the class library: colours, fonts, brushes, canvases on device
// contexts, and the graphic classes (bitmap on a DIB section, icon, picture).
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "Classes.h"
#include "GdiHandles.h"
#include "Graphics_logic.h"
#include "Win32.h"

// A system colour becomes its current RGB value (GetSysColor); any other colour
// is returned as it is.
TColor ColorToRGB(TColor color);

// The whole file (EFOpenError when it cannot be opened); EInvalidGraphic with the
// message tooLarge when it is larger than maxSize bytes.
std::vector<std::uint8_t> ReadWholeFile(const UnicodeString& fileName, std::int64_t maxSize, const wchar_t* tooLarge);

// The screen's pixels per inch, read once per process.
int ScreenPixelsPerInch();

// ---- Font and brush ----------------------------------------------------------------

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = std::set<TFontStyle>;
using TFontCharset = std::uint8_t;

// Every write that changes an attribute fires OnChange once. The HFONT is made on
// first use and made again after a change.
class TFont : public TPersistent {
public:
    TFont();
    ~TFont() override;
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

    // Copies every attribute of another TFont; OnChange fires once when anything differed.
    void Assign(TPersistent* source) override;

    const UnicodeString& Name() const { return FName; }
    void SetName(const UnicodeString& value);
    // Pixels: negative for the character height, positive for the cell height.
    int Height() const { return FHeight; }
    void SetHeight(int value);
    // Points at the screen's pixels per inch.
    int Size() const;
    void SetSize(int value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    const TFontStyles& Style() const { return FStyle; }
    void SetStyle(const TFontStyles& value);
    TFontCharset Charset() const { return FCharset; }
    void SetCharset(TFontCharset value);

    HFONT Handle();

    TNotifyEvent OnChange;

private:
    void Changed();

    UnicodeString FName;
    int FHeight;
    TColor FColor = clWindowText;
    TFontStyles FStyle;
    TFontCharset FCharset = DEFAULT_CHARSET;
    FontHandle FHandle;
    bool FHandleStale = true;
};

enum TBrushStyle { bsSolid, bsClear };

class TBrush : public TPersistent {
public:
    TBrush();
    ~TBrush() override;
    TBrush(const TBrush&) = delete;
    TBrush& operator=(const TBrush&) = delete;

    void Assign(TPersistent* source) override;

    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle value);

    // A solid brush of the colour, or the stock hollow brush for bsClear.
    HBRUSH Handle();

    TNotifyEvent OnChange;

private:
    void Changed();

    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
    BrushHandle FHandle;
    bool FHandleStale = true;
};

// ---- Canvas ------------------------------------------------------------------------

using TCopyMode = std::int32_t;
constexpr TCopyMode cmBlackness = static_cast<TCopyMode>(BLACKNESS);
constexpr TCopyMode cmDstInvert = static_cast<TCopyMode>(DSTINVERT);
constexpr TCopyMode cmMergeCopy = static_cast<TCopyMode>(MERGECOPY);
constexpr TCopyMode cmMergePaint = static_cast<TCopyMode>(MERGEPAINT);
constexpr TCopyMode cmNotSrcCopy = static_cast<TCopyMode>(NOTSRCCOPY);
constexpr TCopyMode cmNotSrcErase = static_cast<TCopyMode>(NOTSRCERASE);
constexpr TCopyMode cmPatCopy = static_cast<TCopyMode>(PATCOPY);
constexpr TCopyMode cmPatInvert = static_cast<TCopyMode>(PATINVERT);
constexpr TCopyMode cmPatPaint = static_cast<TCopyMode>(PATPAINT);
constexpr TCopyMode cmSrcAnd = static_cast<TCopyMode>(SRCAND);
constexpr TCopyMode cmSrcCopy = static_cast<TCopyMode>(SRCCOPY);
constexpr TCopyMode cmSrcErase = static_cast<TCopyMode>(SRCERASE);
constexpr TCopyMode cmSrcInvert = static_cast<TCopyMode>(SRCINVERT);
constexpr TCopyMode cmSrcPaint = static_cast<TCopyMode>(SRCPAINT);
constexpr TCopyMode cmWhiteness = static_cast<TCopyMode>(WHITENESS);

class TGraphic;

// Drawing on a device context, inside or outside a paint cycle. The font and the
// brush are selected into the DC, and the text colour and background set from
// them, when Handle is next read after they changed; what a caller set on the DC
// itself (a background mode, say) stays until then.
class TCanvas : public TPersistent {
public:
    TCanvas();
    ~TCanvas() override;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    HDC Handle();
    // Draws on dc from now on (not owned); the previous DC gets its own objects back.
    void SetHandle(HDC dc);
    bool HandleAllocated() const { return FHandle != nullptr; }

    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* value) { FFont->Assign(value); }
    TBrush* Brush() const { return FBrush.get(); }
    void SetBrush(TBrush* value) { FBrush->Assign(value); }
    TCopyMode CopyMode() const { return FCopyMode; }
    void SetCopyMode(TCopyMode value) { FCopyMode = value; }

    void FillRect(const TRect& rect);
    void Draw(int x, int y, TGraphic* graphic);
    void StretchDraw(const TRect& rect, TGraphic* graphic);
    // A block copy (stretching when the sizes differ) with CopyMode.
    void CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect);
    void TextOut(int x, int y, const UnicodeString& text);
    TSize TextExtent(const UnicodeString& text);
    int TextWidth(const UnicodeString& text) { return TextExtent(text).cx; }
    int TextHeight(const UnicodeString& text) { return TextExtent(text).cy; }
    // DrawTextW with the canvas's font; DT_CALCRECT measures into rect. Returns the text height.
    int DrawText(const UnicodeString& text, TRect& rect, UINT format);
    // The colour at (x, y); CLR_INVALID (-1) outside the DC's clip region.
    TColor Pixels(int x, int y);

    // After each drawing operation of the canvas.
    TNotifyEvent OnChange;

protected:
    // Called by Handle when there is no DC; a canvas that makes its own DC sets it here.
    virtual void CreateHandle() {}
    void Changed();

private:
    void FontChanged(TObject* sender);
    void BrushChanged(TObject* sender);
    void ReleaseFont();
    void ReleaseBrush();

    HDC FHandle = nullptr;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TBrush> FBrush;
    std::optional<SelectedObject> FSelectedFont;
    std::optional<SelectedObject> FSelectedBrush;
    TCopyMode FCopyMode = cmSrcCopy;
};

// ---- Graphics ----------------------------------------------------------------------

class TGraphic : public TPersistent {
public:
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const = 0;
    // Raises EFOpenError when the file cannot be opened, EInvalidGraphic when its
    // content is not a picture of this class; the graphic is then unchanged.
    virtual void LoadFromFile(const UnicodeString& fileName) = 0;

    bool Transparent() const { return FTransparent; }
    virtual void SetTransparent(bool value);
    // Setting it fires OnChange, for changes made behind the class's back (ScanLine).
    bool Modified() const { return FModified; }
    void SetModified(bool value);

    TNotifyEvent OnChange;

protected:
    friend class TCanvas;
    friend class TPicture;

    virtual void Draw(TCanvas* canvas, const TRect& rect) = 0;
    // A new, empty graphic of this object's class.
    virtual std::unique_ptr<TGraphic> NewEmpty() const = 0;
    void Changed();

    bool FTransparent = false;

private:
    bool FModified = false;
};

enum TPixelFormat { pfDevice, pf24bit, pf32bit };
enum TTransparentMode { tmAuto, tmFixed };
enum TAlphaFormat { afIgnored, afDefined, afPremultiplied };

class TBitmapCanvas;

// A picture on a top-down DIB section: 24 bits a pixel, 32 bits with straight
// alpha, or the device format (32 bits without alpha). New pixels are 0.
class TBitmap : public TGraphic {
public:
    TBitmap();
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // A deep copy of another bitmap; a null source empties this one.
    void Assign(TPersistent* source) override;

    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    bool Empty() const override { return FWidth == 0 || FHeight == 0; }
    void SetWidth(int value) { SetSize(value, FHeight); }
    void SetHeight(int value) { SetSize(FWidth, value); }
    // Keeps the pixels that still fit; raises EInvalidGraphic for a negative size.
    void SetSize(int width, int height);

    TPixelFormat PixelFormat() const { return FPixelFormat; }
    // Converts the pixels; on an empty bitmap the format waits for the first size.
    void SetPixelFormat(TPixelFormat value);

    // Row 0 is the top row. Raises EInvalidGraphic outside 0 .. Height - 1.
    void* ScanLine(int row);

    TCanvas* Canvas();
    // The DIB section, taken out of the canvas's DC so that it can be selected
    // into another one; the canvas selects it again when it is next used.
    // Null while the bitmap is empty.
    HBITMAP Handle();

    // With tmAuto: the bottom-left pixel's colour plus 0x02000000 (clDefault while empty).
    TColor TransparentColor() const;
    void SetTransparentColor(TColor value);
    TTransparentMode TransparentMode() const { return FTransparentMode; }
    void SetTransparentMode(TTransparentMode value);
    TAlphaFormat AlphaFormat() const { return FAlphaFormat; }
    void SetAlphaFormat(TAlphaFormat value);

    // BMP files: 1, 4, 8 (palette; loaded as pf24bit), 24 and 32 bits a pixel.
    void LoadFromFile(const UnicodeString& fileName) override;

protected:
    void Draw(TCanvas* canvas, const TRect& rect) override;
    std::unique_ptr<TGraphic> NewEmpty() const override;

private:
    friend class TBitmapCanvas;
    struct Image;

    // A zeroed top-down DIB section; EOutOfResources when the system cannot make it.
    static Image CreateImage(int width, int height, TPixelFormat format);
    void CanvasChanged(TObject* sender);
    void TakeImage(Image&& image, int width, int height, TPixelFormat format);
    void ReleaseCanvasContext();

    int FWidth = 0;
    int FHeight = 0;
    TPixelFormat FPixelFormat = pfDevice;
    BitmapHandle FDib;
    std::uint8_t* FBits = nullptr;
    std::size_t FStride = 0;
    std::unique_ptr<TBitmapCanvas> FCanvas;
    TColor FTransparentColor = clDefault;
    TTransparentMode FTransparentMode = tmAuto;
    TAlphaFormat FAlphaFormat = afIgnored;
};

class TIcon : public TGraphic {
public:
    TIcon();
    ~TIcon() override;
    TIcon(const TIcon&) = delete;
    TIcon& operator=(const TIcon&) = delete;

    // A copy of another icon's image (CopyIcon).
    void Assign(TPersistent* source) override;

    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    bool Empty() const override { return !FHandle; }

    HICON Handle() const { return FHandle.get(); }
    // Takes the icon over; it is destroyed with this object or the next one set.
    void SetHandle(HICON icon);

    // ICO files: the first image of the directory.
    void LoadFromFile(const UnicodeString& fileName) override;

protected:
    void Draw(TCanvas* canvas, const TRect& rect) override;
    std::unique_ptr<TGraphic> NewEmpty() const override;

private:
    void TakeIcon(IconHandle icon, int width, int height);

    IconHandle FHandle;
    int FWidth = 0;
    int FHeight = 0;
};

using TGraphicFactory = std::unique_ptr<TGraphic> (*)();

// Holds one graphic of any class. Changes of the graphic reach OnChange.
class TPicture : public TPersistent {
public:
    TPicture();
    ~TPicture() override;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    // From another picture or a graphic (copied); a null source empties the picture.
    void Assign(TPersistent* source) override;

    TGraphic* Graphic() const { return FGraphic.get(); }
    // Holds a copy of value (null: nothing).
    void SetGraphic(TGraphic* value);
    // The graphic as a bitmap; a graphic of another class is replaced by an empty bitmap.
    TBitmap* Bitmap();
    int Width() const { return FGraphic ? FGraphic->Width() : 0; }
    int Height() const { return FGraphic ? FGraphic->Height() : 0; }

    // The graphic class comes from the file's extension; an extension that no
    // class is registered for raises EInvalidGraphic. On any error the picture is unchanged.
    void LoadFromFile(const UnicodeString& fileName);

    // The class for files with this extension ("png" or ".png", any case); a later
    // registration of the same extension replaces the earlier one. "bmp", "ico" and "png" are built in.
    static void RegisterFileFormat(const UnicodeString& extension, TGraphicFactory factory);

    TNotifyEvent OnChange;

private:
    void GraphicChanged(TObject* sender);
    void Hold(std::unique_ptr<TGraphic> graphic);

    std::unique_ptr<TGraphic> FGraphic;
};
