#pragma once
// Text painters: the one interface through which the kit draws and measures its
// captions, with the plain painter and the glow painters. The glow filter and
// the painters' platform-free arithmetic are in textpainter_logic.h.
#include <cstdint>
#include <memory>

#include "Graphics.h"
#include "textpainter_logic.h"

namespace lm {

// Every painter has these slots in this order. Texts end at their null; the
// caller's rectangle of a drawing is never changed. viaBitmap draws the same as
// false: every caller passes false.
class TTextPainter {
public:
    TTextPainter() = default;
    TTextPainter(const TTextPainter&) = delete;
    TTextPainter& operator=(const TTextPainter&) = delete;

    virtual void DrawText(TCanvas* canvas, const char* text, const TRect& rect, UINT format, bool viaBitmap);
    virtual void DrawText(TCanvas* canvas, const wchar_t* text, const TRect& rect, UINT format, bool viaBitmap);
    virtual void DrawText(TBitmap* bitmap, const char* text, const TRect& rect, UINT format, bool viaBitmap);
    virtual void DrawText(TBitmap* bitmap, const wchar_t* text, const TRect& rect, UINT format, bool viaBitmap);
    // Measures into rect (DrawText with DT_CALCRECT); draws nothing.
    virtual void CalcTextRect(TCanvas* canvas, const char* text, TRect& rect, UINT format);
    virtual void CalcTextRect(TCanvas* canvas, const wchar_t* text, TRect& rect, UINT format);
    // Called by every user once it has drawn. The plain painter stays; a glow
    // painter deletes itself, so only glow painters made on the heap may be released.
    virtual void Release();
    virtual ~TTextPainter() = default;

protected:
    // A pf32bit bitmap of rect's size whose font copies the canvas's font; null
    // for an empty or inverted rect.
    static std::unique_ptr<TBitmap> CreateWorkBitmap(TCanvas* canvas, const TRect& rect);
};

// The process-wide plain painter, made on first use and never freed.
TTextPainter* GetDefaultTextPainter();

// Draws only the glow of a text, in the target's font colour.
class TRadiateTextPainter : public TTextPainter {
public:
    TRadiateTextPainter();

    void DrawText(TCanvas* canvas, const char* text, const TRect& rect, UINT format, bool viaBitmap) override;
    void DrawText(TCanvas* canvas, const wchar_t* text, const TRect& rect, UINT format, bool viaBitmap) override;
    void DrawText(TBitmap* bitmap, const char* text, const TRect& rect, UINT format, bool viaBitmap) override;
    void DrawText(TBitmap* bitmap, const wchar_t* text, const TRect& rect, UINT format, bool viaBitmap) override;
    // Plain measuring, grown by 2 x Radius when the text has a size.
    void CalcTextRect(TCanvas* canvas, const char* text, TRect& rect, UINT format) override;
    void CalcTextRect(TCanvas* canvas, const wchar_t* text, TRect& rect, UINT format) override;
    void Release() override;
    ~TRadiateTextPainter() override;

    // Written directly by the painter's owner and read at every drawing.
    std::uint8_t Opacity = 255;
    std::uint32_t Radius = 0;
    std::uint8_t Spread = 0;

protected:
    // The glow of the white-on-black text in rect of the work bitmap becomes the
    // alpha of a fill in colour.
    void ApplyGlow(TBitmap* work, const TRect& rect, TColor colour);

    template <typename Char>
    void DrawGlowOnCanvas(TCanvas* canvas, const Char* text, const TRect& rect, UINT format);
    template <typename Char>
    void DrawGlowOnBitmap(TBitmap* bitmap, const Char* text, const TRect& rect, UINT format);

private:
    template <typename Char>
    std::unique_ptr<TBitmap> RenderGlow(TCanvas* canvas, const Char* text, const TRect& rect, UINT format);

    std::unique_ptr<OuterGlowFilterFactory> FFilterFactory;
};

// The glow in its own Color, shifted by Radiation, then the plain text on top
// in the target's font colour.
class TOuterGlowTextPainter : public TRadiateTextPainter {
public:
    TOuterGlowTextPainter() = default;

    void DrawText(TCanvas* canvas, const char* text, const TRect& rect, UINT format, bool viaBitmap) override;
    void DrawText(TCanvas* canvas, const wchar_t* text, const TRect& rect, UINT format, bool viaBitmap) override;
    void DrawText(TBitmap* bitmap, const char* text, const TRect& rect, UINT format, bool viaBitmap) override;
    void DrawText(TBitmap* bitmap, const wchar_t* text, const TRect& rect, UINT format, bool viaBitmap) override;
    // Radiate measuring, then the radiation added when the text has a size.
    void CalcTextRect(TCanvas* canvas, const char* text, TRect& rect, UINT format) override;
    void CalcTextRect(TCanvas* canvas, const wchar_t* text, TRect& rect, UINT format) override;
    void Release() override;
    ~TOuterGlowTextPainter() override = default;

    TColor Color = 0x00BFFFFF;
    TPoint Radiation{0, 0};

private:
    template <typename Char>
    void DrawOnCanvas(TCanvas* canvas, const Char* text, const TRect& rect, UINT format);
    template <typename Char>
    void DrawOnBitmap(TBitmap* bitmap, const Char* text, const TRect& rect, UINT format);
};

// Hands a painter back through its Release when the holder goes.
struct TextPainterReleaser {
    void operator()(TTextPainter* painter) const { painter->Release(); }
};
using OuterGlowTextPainterHandle = std::unique_ptr<TOuterGlowTextPainter, TextPainterReleaser>;

// A new outer-glow painter on the heap with the default values; the handle
// releases it.
OuterGlowTextPainterHandle CreateOuterGlowTextPainter();

}  // namespace lm
