/*
 * Draws and measures text in three ways that build on one another: plain, a glow alone, and a glow
 * with plain text over it. A glow starts as white text on a black 32-bit work bitmap; the filter
 * spreads its brightness, which becomes the alpha of a solid fill that is blended onto the target.
 * Canvas and bitmap targets share this rendering and differ in the final blend. The glow's colour
 * travels in the target's font, so the combined painter swaps it in for the glow and restores it
 * before the plain text.
 */
#include "textpainter.h"

#include "bitmaptools.h"

namespace lm {
namespace {

// The painters' texts are constant: the platform must not write an ellipsis into them.
UINT WithoutModifyString(UINT format) { return format & ~static_cast<UINT>(DT_MODIFYSTRING); }

// The length of -1 makes the platform read up to the null, so the text must end with one.
int SystemDrawText(HDC dc, const char* text, RECT* rect, UINT format) {
    return DrawTextA(dc, text, -1, rect, format);
}
int SystemDrawText(HDC dc, const wchar_t* text, RECT* rect, UINT format) {
    return DrawTextW(dc, text, -1, rect, format);
}

RECT AsWinRect(const TRect& rect) { return RECT{rect.Left, rect.Top, rect.Right, rect.Bottom}; }

template <typename Char>
void DrawPlain(TCanvas* canvas, const Char* text, const TRect& rect, UINT format) {
    HDC dc = canvas->Handle();
    // In opaque mode the platform would fill the text's background and hide what lies behind the
    // letters. The mode stays set on the device context afterwards.
    SetBkMode(dc, TRANSPARENT);
    RECT area = AsWinRect(rect);
    SystemDrawText(dc, text, &area, WithoutModifyString(format));
}

// DT_CALCRECT makes the platform adjust the copied rectangle instead of drawing. With DT_WORDBREAK
// the incoming width decides where lines break, so rect must hold the wanted width beforehand.
template <typename Char>
void MeasurePlain(TCanvas* canvas, const Char* text, TRect& rect, UINT format) {
    RECT area = AsWinRect(rect);
    SystemDrawText(canvas->Handle(), text, &area, WithoutModifyString(format) | DT_CALCRECT);
    rect = TRect{area.left, area.top, area.right, area.bottom};
}

// Sets a font's colour and puts the old one back when it goes.
class FontColorSwap {
public:
    // FOld is initialised ahead of the body, so it holds the colour from before the change. The
    // font is borrowed and must outlive the swap.
    FontColorSwap(TFont* font, TColor colour) : FFont(font), FOld(font->Color()) { font->SetColor(colour); }
    ~FontColorSwap() { FFont->SetColor(FOld); }
    FontColorSwap(const FontColorSwap&) = delete;
    FontColorSwap& operator=(const FontColorSwap&) = delete;

private:
    TFont* FFont;
    TColor FOld;
};

}  // namespace

// ---- Plain painter -----------------------------------------------------------------

void TTextPainter::DrawText(TCanvas* canvas, const char* text, const TRect& rect, UINT format, bool) {
    DrawPlain(canvas, text, rect, format);
}
void TTextPainter::DrawText(TCanvas* canvas, const wchar_t* text, const TRect& rect, UINT format, bool) {
    DrawPlain(canvas, text, rect, format);
}
void TTextPainter::DrawText(TBitmap* bitmap, const char* text, const TRect& rect, UINT format, bool) {
    DrawPlain(bitmap->Canvas(), text, rect, format);
}
void TTextPainter::DrawText(TBitmap* bitmap, const wchar_t* text, const TRect& rect, UINT format, bool) {
    DrawPlain(bitmap->Canvas(), text, rect, format);
}
void TTextPainter::CalcTextRect(TCanvas* canvas, const char* text, TRect& rect, UINT format) {
    MeasurePlain(canvas, text, rect, format);
}
void TTextPainter::CalcTextRect(TCanvas* canvas, const wchar_t* text, TRect& rect, UINT format) {
    MeasurePlain(canvas, text, rect, format);
}

// Does nothing because the default painter is a static object shared by its users.
void TTextPainter::Release() {}

std::unique_ptr<TBitmap> TTextPainter::CreateWorkBitmap(TCanvas* canvas, const TRect& rect) {
    if (IsBitmapSizeEmpty(rect.Width(), rect.Height())) return nullptr;
    auto work = std::make_unique<TBitmap>();
    work->SetPixelFormat(pf32bit);
    work->SetSize(rect.Width(), rect.Height());
    // Copying the font lets the rendering turn its text white without touching the target's font.
    work->Canvas()->Font()->Assign(canvas->Font());
    return work;
}

TTextPainter* GetDefaultTextPainter() {
    static TTextPainter painter;
    return &painter;
}

// ---- Radiate painter ---------------------------------------------------------------

TRadiateTextPainter::TRadiateTextPainter() : FFilterFactory(std::make_unique<OuterGlowFilterFactory>()) {}

TRadiateTextPainter::~TRadiateTextPainter() = default;

// The glow is computed while the bitmap still shows the white text, because the fill wipes it.
// Only then can the glow values become the alpha of the solid colour.
void TRadiateTextPainter::ApplyGlow(TBitmap* work, const TRect& rect, TColor colour) {
    IntImage glow = ComputeGlow(BitmapRows(work), rect, *FFilterFactory, Opacity, Radius, Spread);
    TCanvas* canvas = work->Canvas();
    canvas->Brush()->SetColor(colour);
    canvas->FillRect(rect);
    MaskToAlpha(work, rect, glow);
}

template <typename Char>
std::unique_ptr<TBitmap> TRadiateTextPainter::RenderGlow(TCanvas* canvas, const Char* text, const TRect& rect,
                                                         UINT format) {
    std::unique_ptr<TBitmap> work = CreateWorkBitmap(canvas, rect);
    if (!work) return nullptr;
    const TRect workRect{0, 0, rect.Width(), rect.Height()};
    TCanvas* workCanvas = work->Canvas();
    // Black stands for no glow and white for full, so the brightness read later tells how much of
    // a pixel the text covers.
    workCanvas->Brush()->SetColor(clBlack);
    workCanvas->FillRect(workRect);
    workCanvas->Font()->SetColor(clWhite);
    // The inset leaves a margin for the glow to spread into: with a radius of 5, a 100 x 40 bitmap
    // gets its text in (5, 5)-(95, 35).
    DrawPlain(workCanvas, text, InsetByRadius(workRect, Radius), format);
    ApplyGlow(work.get(), workRect, canvas->Font()->Color());
    return work;
}

template <typename Char>
void TRadiateTextPainter::DrawGlowOnCanvas(TCanvas* canvas, const Char* text, const TRect& rect, UINT format) {
    std::unique_ptr<TBitmap> work = RenderGlow(canvas, text, rect, format);
    if (work) AlphaBlendOnCanvas(canvas, rect, work.get(), TPoint{0, 0}, 255);
}

template <typename Char>
void TRadiateTextPainter::DrawGlowOnBitmap(TBitmap* bitmap, const Char* text, const TRect& rect, UINT format) {
    std::unique_ptr<TBitmap> work = RenderGlow(bitmap->Canvas(), text, rect, format);
    if (work) AlphaBlendClipped(bitmap, rect, work.get(), TPoint{0, 0}, 255);
}

void TRadiateTextPainter::DrawText(TCanvas* canvas, const char* text, const TRect& rect, UINT format, bool) {
    DrawGlowOnCanvas(canvas, text, rect, format);
}
void TRadiateTextPainter::DrawText(TCanvas* canvas, const wchar_t* text, const TRect& rect, UINT format, bool) {
    DrawGlowOnCanvas(canvas, text, rect, format);
}
void TRadiateTextPainter::DrawText(TBitmap* bitmap, const char* text, const TRect& rect, UINT format, bool) {
    DrawGlowOnBitmap(bitmap, text, rect, format);
}
void TRadiateTextPainter::DrawText(TBitmap* bitmap, const wchar_t* text, const TRect& rect, UINT format, bool) {
    DrawGlowOnBitmap(bitmap, text, rect, format);
}

void TRadiateTextPainter::CalcTextRect(TCanvas* canvas, const char* text, TRect& rect, UINT format) {
    MeasurePlain(canvas, text, rect, format);
    GrowRadiateTextRect(rect, Radius);
}
void TRadiateTextPainter::CalcTextRect(TCanvas* canvas, const wchar_t* text, TRect& rect, UINT format) {
    MeasurePlain(canvas, text, rect, format);
    GrowRadiateTextRect(rect, Radius);
}

// Nothing may touch the painter after this call, and a holder that deletes it by itself must not
// call it.
void TRadiateTextPainter::Release() { delete this; }

// ---- Outer-glow painter ------------------------------------------------------------

template <typename Char>
void TOuterGlowTextPainter::DrawOnCanvas(TCanvas* canvas, const Char* text, const TRect& rect, UINT format) {
    const OuterGlowLayout layout = LayOutOuterGlow(rect, Radius, Radiation);
    {
        // The glow reads its colour from the canvas's font, so Color is lent to it for this block.
        // The closing brace restores the old colour before the plain text is drawn, and an
        // exception from the glow restores it too.
        FontColorSwap glowColour(canvas->Font(), Color);
        if (layout.drawsGlow) DrawGlowOnCanvas(canvas, text, layout.glowRect, format);
    }
    DrawPlain(canvas, text, layout.textRect, format);
}

template <typename Char>
void TOuterGlowTextPainter::DrawOnBitmap(TBitmap* bitmap, const Char* text, const TRect& rect, UINT format) {
    const OuterGlowLayout layout = LayOutOuterGlow(rect, Radius, Radiation);
    {
        // The swap must end before the text below, which would otherwise come out in the glow's
        // colour.
        FontColorSwap glowColour(bitmap->Canvas()->Font(), Color);
        if (layout.drawsGlow) DrawGlowOnBitmap(bitmap, text, layout.glowRect, format);
    }
    DrawPlain(bitmap->Canvas(), text, layout.textRect, format);
}

void TOuterGlowTextPainter::DrawText(TCanvas* canvas, const char* text, const TRect& rect, UINT format, bool) {
    DrawOnCanvas(canvas, text, rect, format);
}
void TOuterGlowTextPainter::DrawText(TCanvas* canvas, const wchar_t* text, const TRect& rect, UINT format, bool) {
    DrawOnCanvas(canvas, text, rect, format);
}
void TOuterGlowTextPainter::DrawText(TBitmap* bitmap, const char* text, const TRect& rect, UINT format, bool) {
    DrawOnBitmap(bitmap, text, rect, format);
}
void TOuterGlowTextPainter::DrawText(TBitmap* bitmap, const wchar_t* text, const TRect& rect, UINT format, bool) {
    DrawOnBitmap(bitmap, text, rect, format);
}

void TOuterGlowTextPainter::CalcTextRect(TCanvas* canvas, const char* text, TRect& rect, UINT format) {
    MeasurePlain(canvas, text, rect, format);
    // This growth covers radius and radiation together, so it starts from the plain size; starting
    // from the radiate CalcTextRect would add the radius twice.
    GrowOuterGlowTextRect(rect, Radius, Radiation);
}
void TOuterGlowTextPainter::CalcTextRect(TCanvas* canvas, const wchar_t* text, TRect& rect, UINT format) {
    MeasurePlain(canvas, text, rect, format);
    GrowOuterGlowTextRect(rect, Radius, Radiation);
}

void TOuterGlowTextPainter::Release() { delete this; }

OuterGlowTextPainterHandle CreateOuterGlowTextPainter() {
    // The handle's deleter calls Release, which deletes the painter, so a holder must not release
    // it by hand as well.
    return OuterGlowTextPainterHandle(new TOuterGlowTextPainter());
}

}  // namespace lm
