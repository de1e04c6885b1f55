/*
 * Checks the drawing classes of Graphics.h against real Windows GDI objects: colours, fonts,
 * canvases, bitmaps, icons and pictures. Most tests build a small object in memory or write a
 * small image file to a temporary folder, act on it, then compare pixel bytes, handles or the
 * number of OnChange events with fixed values. Pixels are looked at in two ways, through the
 * canvas and through the raw scan lines, so drawing and memory access must agree. Many tests start
 * from the same sample bitmap, and its formula gives the numbers they expect. OnChange is
 * connected after the set-up where the set-up itself would otherwise be counted.
 */
#include "Graphics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ImageFiles.h"
#include "TempFolder.h"

using namespace test_images;
using testfiles::TempFolder;

namespace {

// ---- Helpers -----------------------------------------------------------------------

std::uint8_t* Row(TBitmap& bitmap, int y) { return static_cast<std::uint8_t*>(bitmap.ScanLine(y)); }

// The blue, green, red (and alpha) bytes of pixel x of a row.
std::vector<std::uint8_t> PixelBytes(TBitmap& bitmap, int x, int y) {
    // Only pf24bit is read as three bytes a pixel. pf32bit and pfDevice are both read as four,
    // which matches what the conversion tests expect of the device format.
    const int size = bitmap.PixelFormat() == pf24bit ? 3 : 4;
    const std::uint8_t* p = Row(bitmap, y) + x * size;
    return std::vector<std::uint8_t>(p, p + size);
}

// Writes straight into the row memory, so no OnChange event results and nothing checks x or the
// format. The bitmap must hold four bytes a pixel, or the write lands on the wrong pixel or beyond
// the row.
void SetPixel32(TBitmap& bitmap, int x, int y, std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a) {
    std::uint8_t* p = Row(bitmap, y) + x * 4;
    p[0] = b, p[1] = g, p[2] = r, p[3] = a;
}

// Counts OnChange events of any sender.
struct ChangeCounter {
    int count = 0;
    void Changed(TObject*) { ++count; }
    // The event carries this counter's address, so the counter must stay where it is for as long
    // as the sender can still fire.
    TNotifyEvent Event() { return TNotifyEvent(this, &ChangeCounter::Changed); }
};

// Compares exact colours, so blended edge pixels of smoothed text are not counted. The text tests
// therefore ask for more than 20 matches and not for an exact number. A system colour must go
// through ColorToRGB first, since pixels hold resolved values.
int CountPixels(TBitmap& bitmap, TColor rgb) {
    int count = 0;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (bitmap.Canvas()->Pixels(x, y) == rgb) ++count;
    return count;
}

// A 3 × 2 32-bit bitmap whose pixels all differ, alpha 0, 128 and 255 among them.
void FillSample32(TBitmap& bitmap) {
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetSize(3, 2);
    // Later tests rely on this formula. Pixel (1, 0) becomes 11, 20, 31, 128 and pixel (2, 1)
    // becomes 12, 21, 33, 255, in the order blue, green, red, alpha.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            SetPixel32(bitmap, x, y, std::uint8_t(10 + x), std::uint8_t(20 + y), std::uint8_t(30 + x + y),
                       std::uint8_t(x == 0 ? 0 : x == 1 ? 128 : 255));
}

// ---- Colours -----------------------------------------------------------------------

TEST(ColorToRGB, ResolvesSystemColoursAndKeepsPlainOnes) {
    struct Case {
        TColor color;
        COLORREF want;
    };
    // System colours have the top bit set and the GetSysColor index below it, as the COLOR_BTNFACE
    // case spells out. The last two cases have no such bit and must come back unchanged.
    const Case cases[] = {
        {clHighlight, GetSysColor(COLOR_HIGHLIGHT)},
        {clHighlightText, GetSysColor(COLOR_HIGHLIGHTTEXT)},
        {clGrayText, GetSysColor(COLOR_GRAYTEXT)},
        {clWindowText, GetSysColor(COLOR_WINDOWTEXT)},
        {static_cast<TColor>(0x80000000u | COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE)},
        {0x754E10, 0x754E10},
        {clGray, 0x808080},
    };
    for (const Case& c : cases) EXPECT_EQ(static_cast<COLORREF>(ColorToRGB(c.color)), c.want) << std::hex << c.color;
}

// ---- TFont -------------------------------------------------------------------------

TEST(TFont, EightPointsAtNinetySixDpiIsHeightMinusEleven) {
    // The heights below hold at 96 dots an inch only, so the test stops here on any other setting.
    // 12 points are 12 * 96 / 72 = 16 pixels; 8 points are 10.67, rounded to 11. The minus sign is
    // the GDI way to give the character height without the internal leading.
    ASSERT_EQ(ScreenPixelsPerInch(), 96);
    TFont font;
    EXPECT_EQ(font.Size(), 8);   // the default font
    font.SetSize(12);
    EXPECT_EQ(font.Height(), -16);
    font.SetSize(8);
    EXPECT_EQ(font.Height(), -11);
    // A size is turned into whole pixels and back, so both roundings must cancel out. 7 points
    // give 9.33, stored as 9 pixels, and 9 * 72 / 96 = 6.75 rounds back to 7.
    for (int points = 6; points <= 30; ++points) {
        font.SetSize(points);
        EXPECT_EQ(font.Size(), points);
    }
}

struct FontWrite {
    const char* what;
    std::function<void(TFont&)> write;
    // OnChange events expected from this one write on a default font: 0 or 1.
    int changes;
};

TEST(TFont, OnChangeFiresOnceForEveryWriteThatChangesSomething) {
    const FontWrite writes[] = {
        {"same name", [](TFont& f) { f.SetName(L"Tahoma"); }, 0},
        {"other name", [](TFont& f) { f.SetName(L"Verdana"); }, 1},
        {"same height", [](TFont& f) { f.SetHeight(-11); }, 0},
        {"other height", [](TFont& f) { f.SetHeight(15); }, 1},
        {"same size", [](TFont& f) { f.SetSize(8); }, 0},
        {"other size", [](TFont& f) { f.SetSize(9); }, 1},
        {"same colour", [](TFont& f) { f.SetColor(clWindowText); }, 0},
        {"other colour", [](TFont& f) { f.SetColor(0xD2D2D2); }, 1},
        {"same style", [](TFont& f) { f.SetStyle({}); }, 0},
        {"bold", [](TFont& f) { f.SetStyle({fsBold}); }, 1},
        {"same charset", [](TFont& f) { f.SetCharset(DEFAULT_CHARSET); }, 0},
        {"other charset", [](TFont& f) { f.SetCharset(ANSI_CHARSET); }, 1},
    };
    // Each write gets a new font, because the \"same\" rows repeat the default values: Tahoma,
    // height -11, clWindowText, no style and DEFAULT_CHARSET. A shared font would carry over the
    // changes of the rows before.
    for (const FontWrite& w : writes) {
        TFont font;
        ChangeCounter counter;
        font.OnChange = counter.Event();
        w.write(font);
        EXPECT_EQ(counter.count, w.changes) << w.what;
    }
}

TEST(TFont, AssignCopiesEveryAttributeAndIsSafeFromItself) {
    TFont source;
    source.SetName(L"Verdana");
    source.SetHeight(15);
    source.SetColor(0xBBBBBB);
    source.SetStyle({fsItalic, fsUnderline});
    source.SetCharset(ANSI_CHARSET);

    TFont font;
    ChangeCounter counter;
    font.OnChange = counter.Event();
    font.Assign(&source);
    // Five attributes differ from the default font, yet the listener hears of them as one change.
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(font.Name(), L"Verdana");
    EXPECT_EQ(font.Height(), 15);
    EXPECT_EQ(font.Color(), 0xBBBBBB);
    EXPECT_EQ(font.Style(), (TFontStyles{fsItalic, fsUnderline}));
    EXPECT_EQ(font.Charset(), ANSI_CHARSET);

    font.Assign(&source);   // nothing differs
    font.Assign(&font);
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(font.Name(), L"Verdana");

    // A brush is a valid argument type for Assign but has no font attributes to copy, so it
    // raises. Null raises too, unlike TBitmap and TPicture, which null empties.
    TBrush brush;
    EXPECT_THROW(font.Assign(&brush), EConvertError);
    EXPECT_THROW(font.Assign(nullptr), EConvertError);
}

TEST(TFont, HandleFollowsTheAttributes) {
    TFont font;
    LOGFONTW described{};
    // GetObjectW returns the description that the font was created from, so this checks what
    // reaches GDI and not just what the properties say.
    ASSERT_TRUE(GetObjectW(font.Handle(), sizeof described, &described));
    EXPECT_EQ(described.lfHeight, -11);
    EXPECT_EQ(described.lfWeight, FW_NORMAL);
    EXPECT_EQ(font.Handle(), font.Handle());   // made once while nothing changes

    // Three writes in a row, then the handle is asked for again. A handle fetched before a change
    // must not be taken to describe the font after it.
    font.SetHeight(-20);
    font.SetStyle({fsBold});
    font.SetName(L"Verdana");
    ASSERT_TRUE(GetObjectW(font.Handle(), sizeof described, &described));
    EXPECT_EQ(described.lfHeight, -20);
    EXPECT_EQ(described.lfWeight, FW_BOLD);
    EXPECT_STREQ(described.lfFaceName, L"Verdana");
}

// ---- TCanvas -----------------------------------------------------------------------

class CanvasTest : public ::testing::Test {
protected:
    // Paints the whole bitmap white and leaves the white brush selected. Tests here use both
    // facts: untouched pixels read 0xFFFFFF, and a later FillRect without a new brush colour
    // erases.
    void SetUp() override {
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(120, 60);
        bitmap.Canvas()->Brush()->SetColor(clWhite);
        bitmap.Canvas()->FillRect(Rect(0, 0, 120, 60));
    }
    TBitmap bitmap;
};

TEST_F(CanvasTest, TextIsDrawnInTheFontColourResolvedWhenDrawn) {
    const TColor colours[] = {0x0000FF, 0x00A000, clHighlight, clGrayText};
    for (TColor colour : colours) {
        // Called by hand to paint the bitmap white again, so that text of the previous colour is
        // not left under the new one. Size and format are already right and stay as they are.
        SetUp();
        TCanvas* canvas = bitmap.Canvas();
        // Large bold letters have solid strokes, which gives enough pixels of exactly the font
        // colour to count.
        canvas->Font()->SetHeight(-40);
        canvas->Font()->SetStyle({fsBold});
        canvas->Font()->SetColor(colour);
        canvas->TextOut(4, 4, L"WM");
        EXPECT_GT(CountPixels(bitmap, ColorToRGB(colour)), 20) << std::hex << colour;
    }
}

TEST_F(CanvasTest, AFontChangeReachesTheNextDrawing) {
    TCanvas* canvas = bitmap.Canvas();
    canvas->Font()->SetHeight(-40);
    canvas->Font()->SetColor(0x0000FF);
    const int narrow = canvas->TextWidth(L"WM");
    canvas->TextOut(4, 4, L"WM");
    // The colour goes from red to blue, as TColor keeps red in the lowest byte. Both font changes
    // come after the canvas has already drawn with the old font, so a canvas that kept its old
    // selection would fail here.
    canvas->Font()->SetColor(0xFF0000);
    canvas->Font()->SetHeight(-50);
    EXPECT_GT(canvas->TextWidth(L"WM"), narrow);
    // The brush is still white from SetUp, so this erases the red text. Any red counted below
    // could then come only from the second TextOut.
    canvas->FillRect(Rect(0, 0, 120, 60));
    canvas->TextOut(4, 4, L"WM");
    EXPECT_EQ(CountPixels(bitmap, 0x0000FF), 0);
    EXPECT_GT(CountPixels(bitmap, 0xFF0000), 20);
}

TEST_F(CanvasTest, DrawTextMeasuresAsTextExtentAndOnlyDrawingIsAChange) {
    TCanvas* canvas = bitmap.Canvas();
    ChangeCounter counter;
    bitmap.OnChange = counter.Event();
    // Starts as an empty rectangle at (10, 10). DT_CALCRECT keeps that corner, moves the right and
    // bottom edges out by the text size and draws nothing, so OnChange must stay silent.
    TRect measured = Rect(10, 10, 10, 10);
    canvas->DrawText(L"Exit", measured, DT_CALCRECT | DT_SINGLELINE);
    const TSize extent = canvas->TextExtent(L"Exit");
    EXPECT_EQ(measured, Rect(10, 10, 10 + extent.cx, 10 + extent.cy));
    EXPECT_GT(extent.cx, 0);
    EXPECT_EQ(counter.count, 0);

    // Without DT_CALCRECT the rectangle is only read, so it must come back unchanged although it
    // is passed as a variable.
    TRect box = Rect(0, 0, 120, 60);
    canvas->DrawText(L"Exit", box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(box, Rect(0, 0, 120, 60));
}

TEST_F(CanvasTest, WhatACallerSetsOnTheDcStaysUntilTheBrushChanges) {
    TCanvas* canvas = bitmap.Canvas();
    // Set directly on the DC, so the canvas doesn't know of it. It lasts only until the canvas
    // next applies its brush, which sets the background mode as well.
    SetBkMode(canvas->Handle(), TRANSPARENT);
    EXPECT_EQ(GetBkMode(canvas->Handle()), TRANSPARENT);
    canvas->Font()->SetColor(0x123456);   // the font is selected again; the background mode stays
    EXPECT_EQ(GetBkMode(canvas->Handle()), TRANSPARENT);
    // Asking for the handle is enough to apply the pending font colour; no text has to be drawn
    // first.
    EXPECT_EQ(GetTextColor(canvas->Handle()), 0x123456u);
    canvas->Brush()->SetColor(0x00FF00);
    EXPECT_EQ(GetBkMode(canvas->Handle()), OPAQUE);
    // The background mode follows the brush style: a solid brush sets OPAQUE, a clear one
    // TRANSPARENT.
    canvas->Brush()->SetStyle(bsClear);
    EXPECT_EQ(GetBkMode(canvas->Handle()), TRANSPARENT);
}

TEST_F(CanvasTest, AClearBrushFillsNothing) {
    TCanvas* canvas = bitmap.Canvas();
    canvas->Brush()->SetColor(0x0000FF);
    canvas->Brush()->SetStyle(bsClear);
    canvas->FillRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(canvas->Pixels(5, 5), 0xFFFFFF);
    // Going back to solid brings back the colour set before bsClear, so the style change must not
    // lose it.
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(canvas->Pixels(5, 5), 0x0000FF);
    // The right and bottom edges are not part of a filled rectangle: 0 to 10 covers pixels 0 to 9.
    EXPECT_EQ(canvas->Pixels(10, 10), 0xFFFFFF);
}

TEST(TCanvas, GivesAForeignDcItsOwnObjectsBack) {
    MemoryDC dc(CreateCompatibleDC(nullptr));
    // What the DC holds before the canvas touches it. GDI expects these objects to be selected
    // back before the canvas's own font and brush are deleted.
    const HGDIOBJ originalFont = GetCurrentObject(dc.get(), OBJ_FONT);
    const HGDIOBJ originalBrush = GetCurrentObject(dc.get(), OBJ_BRUSH);
    {
        TCanvas canvas;
        canvas.SetHandle(dc.get());
        EXPECT_EQ(canvas.Handle(), dc.get());
        EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), canvas.Font()->Handle());
        // Letting go of the DC must put the original objects back at once, while the canvas itself
        // lives on.
        canvas.SetHandle(nullptr);
        EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), originalFont);
        canvas.SetHandle(dc.get());
        // The call matters although its result is dropped: it selects the canvas's objects into
        // the DC again, so that the destructor has something to undo.
        canvas.Handle();
    }   // and when the canvas goes while it still draws there
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), originalFont);
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BRUSH), originalBrush);
}

TEST(TCanvas, WithoutADcDrawingRaises) {
    TCanvas canvas;
    EXPECT_THROW(canvas.FillRect(Rect(0, 0, 1, 1)), Exception);
}

TEST(TCanvas, CopyRectUsesTheCopyModeAndCarriesAlphaBetween32BitBitmaps) {
    struct Case {
        const char* what;
        TCopyMode mode;
        // Three bytes leave alpha out of the comparison, four include it.
        std::vector<std::uint8_t> want;   // destination pixel (1, 0)
    };
    // Source pixel (1, 0) is 11, 20, 31, 128. A plain copy must carry the 128 along; the inverted
    // copy gives 255 - 11 = 244, 255 - 20 = 235 and 255 - 31 = 224.
    const Case cases[] = {
        {"source copy", cmSrcCopy, {11, 20, 31, 128}},
        {"inverted source", cmNotSrcCopy, {244, 235, 224}},
        {"blackness", cmBlackness, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        TBitmap source;
        FillSample32(source);
        TBitmap dest;
        dest.SetPixelFormat(pf32bit);
        dest.SetSize(3, 2);
        // The mode is read from the destination canvas, the one CopyRect is called on.
        dest.Canvas()->SetCopyMode(c.mode);
        dest.Canvas()->CopyRect(Rect(0, 0, 3, 2), source.Canvas(), Rect(0, 0, 3, 2));
        std::vector<std::uint8_t> got = PixelBytes(dest, 1, 0);
        got.resize(c.want.size());
        EXPECT_EQ(got, c.want) << c.what;
    }
}

// ---- TBitmap -----------------------------------------------------------------------

TEST(TBitmap, FormatConversionsKeepThePixels) {
    struct Case {
        const char* what;
        // Formats set one after another on the same bitmap, so a loss in an early step shows in
        // the final pixels.
        std::vector<TPixelFormat> steps;
        bool alphaKept;
    };
    const Case cases[] = {
        {"32 to 24 to 32", {pf24bit, pf32bit}, false},
        {"32 to device to 32", {pfDevice, pf32bit}, false},
        {"32 to device to 24 to 32", {pfDevice, pf24bit, pf32bit}, false},
        {"32 to 32", {pf32bit}, true},
    };
    for (const Case& c : cases) {
        TBitmap bitmap;
        FillSample32(bitmap);
        for (TPixelFormat format : c.steps) {
            bitmap.SetPixelFormat(format);
            EXPECT_EQ(bitmap.PixelFormat(), format) << c.what;
            BITMAP described{};
            ASSERT_TRUE(GetObjectW(bitmap.Handle(), sizeof described, &described));
            // Asks GDI for the real depth, since PixelFormat alone could report a format that the
            // pixels don't have. pfDevice is expected to have 32 bits.
            EXPECT_EQ(described.bmBitsPixel, format == pf24bit ? 24 : 32) << c.what;
        }
        ASSERT_EQ(bitmap.Width(), 3);
        ASSERT_EQ(bitmap.Height(), 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                // A trip through 24 bits or the device format drops alpha, and the return to 32
                // bits must fill in 255. Leaving 0 there would make the picture fully transparent
                // wherever alpha is used. Setting the format it already has must keep 0, 128 and
                // 255.
                const std::uint8_t alpha = c.alphaKept ? std::uint8_t(x == 0 ? 0 : x == 1 ? 128 : 255) : 255;
                EXPECT_EQ(PixelBytes(bitmap, x, y),
                          (std::vector<std::uint8_t>{std::uint8_t(10 + x), std::uint8_t(20 + y),
                                                     std::uint8_t(30 + x + y), alpha}))
                    << c.what << " at " << x << ", " << y;
            }
    }
}

TEST(TBitmap, AFormatSetWhileEmptyIsKeptForTheFirstSize) {
    for (TPixelFormat format : {pf24bit, pf32bit, pfDevice}) {
        TBitmap bitmap;
        bitmap.SetPixelFormat(format);
        // Width and height are set one by one, so after this line the bitmap still has no pixels.
        // The format must survive that step until the height makes the bitmap real.
        bitmap.SetWidth(4);
        bitmap.SetHeight(2);
        EXPECT_EQ(bitmap.PixelFormat(), format);
        BITMAP described{};
        ASSERT_TRUE(GetObjectW(bitmap.Handle(), sizeof described, &described));
        EXPECT_EQ(described.bmBitsPixel, format == pf24bit ? 24 : 32);
        EXPECT_EQ(described.bmWidth, 4);
    }
}

TEST(TBitmap, ScanLineRowsAreTopDown) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(4, 3);
    bitmap.Canvas()->Brush()->SetColor(0x0000FF);
    bitmap.Canvas()->FillRect(Rect(0, 0, 4, 1));   // read straight after drawing: the queue must be flushed
    // The fill colour 0x0000FF is red, and rows store blue first, so the bytes are 0, 0, 255.
    // Pixels that were never drawn are zero.
    EXPECT_EQ(PixelBytes(bitmap, 3, 0), (std::vector<std::uint8_t>{0, 0, 255}));
    EXPECT_EQ(PixelBytes(bitmap, 3, 2), (std::vector<std::uint8_t>{0, 0, 0}));
    // Four pixels of three bytes make 12, already a multiple of four, so there is no padding. The
    // positive difference shows that row 1 lies after row 0 in memory.
    EXPECT_EQ(Row(bitmap, 1) - Row(bitmap, 0), 12);
    // Valid rows are 0 to 2. The values just outside both ends raise, and an empty bitmap has no
    // valid row at all.
    for (int row : {-1, 3}) EXPECT_THROW(bitmap.ScanLine(row), EInvalidGraphic) << row;
    TBitmap empty;
    EXPECT_THROW(empty.ScanLine(0), EInvalidGraphic);
}

TEST(TBitmap, HandleCanBeSelectedIntoAnotherDcAndTheCanvasWorksAfterwards) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetSize(8, 8);
    bitmap.Canvas()->Brush()->SetColor(0x00FF00);
    bitmap.Canvas()->FillRect(Rect(0, 0, 8, 8));

    MemoryDC other(CreateCompatibleDC(nullptr));
    {
        // GDI lets a bitmap be selected into only one DC at a time. The canvas has just drawn on
        // this one, so Handle must have released it from the canvas's DC or the selection fails.
        SelectedObject selected(other.get(), bitmap.Handle());
        ASSERT_TRUE(selected.Selected());
        EXPECT_EQ(GetPixel(other.get(), 3, 3), 0x00FF00u);
    }
    // The inner block has ended the other selection by now, which the canvas needs in order to
    // take the bitmap back. The old green must still be there outside the new blue square.
    bitmap.Canvas()->Brush()->SetColor(0xFF0000);
    bitmap.Canvas()->FillRect(Rect(0, 0, 4, 4));
    EXPECT_EQ(bitmap.Canvas()->Pixels(1, 1), 0xFF0000);
    EXPECT_EQ(PixelBytes(bitmap, 1, 1)[0], 0xFF);
    EXPECT_EQ(bitmap.Canvas()->Pixels(6, 6), 0x00FF00);
}

TEST(TBitmap, AssignCopiesDeeply) {
    TBitmap source;
    FillSample32(source);
    // Setting a colour also switches the mode to tmFixed, which the copy is checked for below.
    source.SetTransparentColor(0x00FF00FF);
    source.SetAlphaFormat(afDefined);
    source.SetTransparent(true);

    TBitmap copy;
    copy.Assign(&source);
    EXPECT_EQ(copy.PixelFormat(), pf32bit);
    EXPECT_EQ(copy.Width(), 3);
    EXPECT_EQ(copy.Height(), 2);
    EXPECT_EQ(copy.TransparentColor(), 0x00FF00FF);
    EXPECT_EQ(copy.TransparentMode(), tmFixed);
    EXPECT_EQ(copy.AlphaFormat(), afDefined);
    EXPECT_TRUE(copy.Transparent());
    EXPECT_NE(copy.Handle(), source.Handle());
    for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelBytes(copy, x, 1), PixelBytes(source, x, 1)) << x;

    // Alters the copy in each way a shared image could leak back: raw bytes, drawing, format and
    // size. The source must keep its first values.
    SetPixel32(copy, 0, 0, 1, 1, 1, 1);
    copy.Canvas()->Brush()->SetColor(0);
    copy.Canvas()->FillRect(Rect(0, 1, 3, 2));
    copy.SetPixelFormat(pf24bit);
    copy.SetSize(1, 1);
    EXPECT_EQ(source.PixelFormat(), pf32bit);
    EXPECT_EQ(source.Width(), 3);
    EXPECT_EQ(PixelBytes(source, 0, 0), (std::vector<std::uint8_t>{10, 20, 30, 0}));
    EXPECT_EQ(PixelBytes(source, 2, 1), (std::vector<std::uint8_t>{12, 21, 33, 255}));
}

TEST(TBitmap, AssignFromNullEmptiesAndFromItselfKeepsThePixels) {
    TBitmap bitmap;
    FillSample32(bitmap);
    // Pixels would be lost here if Assign cleared the destination before reading the source.
    bitmap.Assign(&bitmap);
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(PixelBytes(bitmap, 2, 1), (std::vector<std::uint8_t>{12, 21, 33, 255}));

    bitmap.Assign(nullptr);
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Height(), 0);
    EXPECT_EQ(bitmap.Handle(), nullptr);

    TFont font;
    EXPECT_THROW(bitmap.Assign(&font), EConvertError);
}

TEST(TBitmap, OnChangeFiresWhenSizeFormatOrPixelsChange) {
    struct Case {
        const char* what;
        std::function<void(TBitmap&)> operation;
        int changes;
    };
    // Made once and captured by reference, so it must outlive the cases. Being transparent, it
    // also makes its drawing take the key colour into account, which still has to count as one
    // change.
    TBitmap other;
    FillSample32(other);
    other.SetTransparent(true);
    const Case cases[] = {
        {"same size", [](TBitmap& b) { b.SetSize(3, 2); }, 0},
        {"new width", [](TBitmap& b) { b.SetWidth(5); }, 1},
        {"new size", [](TBitmap& b) { b.SetSize(1, 1); }, 1},
        {"same format", [](TBitmap& b) { b.SetPixelFormat(pf32bit); }, 0},
        {"new format", [](TBitmap& b) { b.SetPixelFormat(pf24bit); }, 1},
        {"drawing on the canvas", [](TBitmap& b) { b.Canvas()->FillRect(Rect(0, 0, 1, 1)); }, 1},
        {"drawing a graphic", [&](TBitmap& b) { b.Canvas()->Draw(0, 0, &other); }, 1},
        {"assign", [&](TBitmap& b) { b.Assign(&other); }, 1},
        {"marked as modified", [](TBitmap& b) { b.SetModified(true); }, 1},
        {"reading a scan line", [](TBitmap& b) { b.ScanLine(0); }, 0},
        {"reading the handle", [](TBitmap& b) { b.Handle(); }, 0},
    };
    for (const Case& c : cases) {
        TBitmap bitmap;
        // Filled before the counter is connected, so the events of the set-up don't count. The
        // \"same\" rows rely on the result being 3 × 2 and pf32bit.
        FillSample32(bitmap);
        ChangeCounter counter;
        bitmap.OnChange = counter.Event();
        c.operation(bitmap);
        EXPECT_EQ(counter.count, c.changes) << c.what;
    }
}

TEST(TBitmap, ResizingKeepsThePixelsThatStillFit) {
    TBitmap bitmap;
    FillSample32(bitmap);
    // From 3 × 2 to 2 × 3: column 2 is cut off and row 2 is new. Pixel (1, 1) keeps 11, 21, 32,
    // 128, while the new row is zero in all four bytes.
    bitmap.SetSize(2, 3);
    EXPECT_EQ(PixelBytes(bitmap, 1, 1), (std::vector<std::uint8_t>{11, 21, 32, 128}));
    EXPECT_EQ(PixelBytes(bitmap, 1, 2), (std::vector<std::uint8_t>{0, 0, 0, 0}));
    // A negative size must be refused before anything changes, so the width is still 2 afterwards.
    EXPECT_THROW(bitmap.SetSize(-1, 2), EInvalidGraphic);
    EXPECT_EQ(bitmap.Width(), 2);
}

TEST(TBitmap, AutomaticTransparentColourIsTheBottomLeftPixel) {
    TBitmap bitmap;
    EXPECT_EQ(bitmap.TransparentColor(), clDefault);
    FillSample32(bitmap);   // bottom-left: blue 10, green 21, red 31
    EXPECT_EQ(bitmap.TransparentMode(), tmAuto);
    // The bytes after 0x02 are blue 0x0A, green 0x15 and red 0x1F. Automatic colours carry the
    // 0x02 in the top byte; one set by hand comes back as given.
    EXPECT_EQ(bitmap.TransparentColor(), 0x020A151F);

    bitmap.SetTransparentMode(tmFixed);   // fixes the colour it had
    // Blackens the bottom-left pixel. The fixed colour must ignore this, and going back to tmAuto
    // below must read the pixel anew, giving 0x02000000.
    SetPixel32(bitmap, 0, 1, 0, 0, 0, 0);
    EXPECT_EQ(bitmap.TransparentColor(), 0x020A151F);
    bitmap.SetTransparentColor(0xFF00FF);
    EXPECT_EQ(bitmap.TransparentColor(), 0xFF00FF);
    bitmap.SetTransparentMode(tmAuto);
    EXPECT_EQ(bitmap.TransparentColor(), 0x02000000);
}

TEST(TBitmap, ATransparentBitmapLeavesItsKeyColourUndrawn) {
    TBitmap sprite;
    sprite.SetPixelFormat(pf24bit);
    sprite.SetSize(2, 1);
    sprite.Canvas()->Brush()->SetColor(0xFF00FF);
    sprite.Canvas()->FillRect(Rect(0, 0, 1, 1));   // bottom-left: the automatic key
    sprite.Canvas()->Brush()->SetColor(0xFFFFFF);
    sprite.Canvas()->FillRect(Rect(1, 0, 2, 1));
    // The sprite is one row high, so its pixel (0, 0) is the bottom-left one. Magenta thus becomes
    // the key, and the black of the new target must remain there.
    sprite.SetTransparent(true);

    TBitmap target;
    target.SetPixelFormat(pf24bit);
    target.SetSize(2, 1);
    target.Canvas()->Draw(0, 0, &sprite);
    EXPECT_EQ(target.Canvas()->Pixels(0, 0), 0x000000);
    EXPECT_EQ(target.Canvas()->Pixels(1, 0), 0xFFFFFF);
}

TEST(TBitmap, StretchDrawFillsTheRectangle) {
    TBitmap dot;
    dot.SetPixelFormat(pf24bit);
    dot.SetSize(1, 1);
    dot.Canvas()->Brush()->SetColor(0x00FF00);
    dot.Canvas()->FillRect(Rect(0, 0, 1, 1));
    TBitmap target;
    target.SetPixelFormat(pf24bit);
    target.SetSize(6, 6);
    target.Canvas()->StretchDraw(Rect(1, 1, 5, 5), &dot);
    // The rectangle runs from 1 to 5 both ways, 4 × 4 = 16 pixels, and the border of the 6 × 6
    // target stays black.
    EXPECT_EQ(CountPixels(target, 0x00FF00), 16);
    EXPECT_EQ(target.Canvas()->Pixels(0, 0), 0);
}

// ---- Files -------------------------------------------------------------------------

TEST(TBitmap, LoadsBmpFiles) {
    struct Case {
        const char* what;
        BmpContent content;
        TPixelFormat format;
        std::vector<std::uint8_t> bottomRightPixel;
    };
    // Rows are listed top first, so the expected bytes end the last row in each case. For the
    // palette image, index 1 means 0x445566, stored as 0x66, 0x55, 0x44. Its 8 bits become pf24bit
    // on loading.
    const Case cases[] = {
        {"24-bit bottom-up", {3, 2, 24, {}, {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {11, 12, 13, 14, 15, 16, 17, 18, 19}}},
         pf24bit, {17, 18, 19}},
        {"32-bit top-down with alpha", {2, -2, 32, {}, {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}}},
         pf32bit, {13, 14, 15, 16}},
        {"8-bit palette", {2, 1, 8, {0x112233, 0x445566}, {{0, 1}}}, pf24bit, {0x66, 0x55, 0x44}},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        const UnicodeString path = folder.Write(L"image.bmp", MakeBmp(c.content));
        TBitmap bitmap;
        ChangeCounter counter;
        bitmap.OnChange = counter.Event();
        bitmap.LoadFromFile(path);
        EXPECT_EQ(counter.count, 1) << c.what;
        EXPECT_EQ(bitmap.PixelFormat(), c.format) << c.what;
        EXPECT_EQ(bitmap.Width(), c.content.width) << c.what;
        // Reading the last pixel of the last row shows the row order, the skipped row padding and
        // the sign of Height together: a negative height from the file would make ScanLine raise.
        EXPECT_EQ(PixelBytes(bitmap, bitmap.Width() - 1, bitmap.Height() - 1), c.bottomRightPixel) << c.what;
    }
}

TEST(TBitmap, ABrokenOrMissingFileRaisesAndLeavesTheBitmapAsItWas) {
    const Bytes good = MakeBmp({2, 2, 24, {}, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}});
    // Each patch spoils one field of a valid 70-byte file: 54 bytes of headers and two rows of 6
    // bytes padded to 8. Height 1000 would need 8000 bytes of pixels, and offset 5000 lies far
    // beyond the end.
    const Patch patches[] = {
        {"not BM", 0, 1, 'P'},
        {"height beyond the data", kBmpHeight, 4, 1000},
        {"width 0", kBmpWidth, 4, 0},
        {"16 bits a pixel", kBmpBitCount, 2, 16},
        {"compressed", kBmpCompression, 4, 1},
        {"pixel offset beyond the file", kBmpPixelOffset, 4, 5000},
    };
    TempFolder folder;
    for (const Patch& p : patches) {
        const UnicodeString path = folder.Write(L"broken.bmp", Patched(good, p));
        TBitmap bitmap;
        // The bitmap starts with known content, so a loader that changed it before finding the
        // error would be caught by the checks below.
        FillSample32(bitmap);
        EXPECT_THROW(bitmap.LoadFromFile(path), EInvalidGraphic) << p.what;
        EXPECT_EQ(bitmap.Width(), 3) << p.what;
        EXPECT_EQ(bitmap.PixelFormat(), pf32bit) << p.what;
        EXPECT_EQ(PixelBytes(bitmap, 2, 1), (std::vector<std::uint8_t>{12, 21, 33, 255})) << p.what;
    }
    const UnicodeString empty = folder.Write(L"empty.bmp", {});
    TBitmap bitmap;
    EXPECT_THROW(bitmap.LoadFromFile(empty), EInvalidGraphic);
    // A file that can't be opened raises EFOpenError, while one that opens but can't be read as an
    // image raises EInvalidGraphic.
    EXPECT_THROW(bitmap.LoadFromFile(folder.Path(L"missing.bmp")), EFOpenError);
}

TEST(TIcon, LoadsAnIcoFileAndDrawsIt) {
    TempFolder folder;
    const UnicodeString path = folder.Write(L"icon.ico", MakeIco(16, 0xFFFF0000));
    TIcon icon;
    icon.LoadFromFile(path);
    EXPECT_FALSE(icon.Empty());
    EXPECT_NE(icon.Handle(), nullptr);
    EXPECT_EQ(icon.Width(), 16);
    EXPECT_EQ(icon.Height(), 16);

    TBitmap target;
    target.SetPixelFormat(pf24bit);
    target.SetSize(20, 20);
    target.Canvas()->Draw(2, 2, &icon);
    // The icon is opaque red, 0xFFFF0000 in alpha-red-green-blue order, which is 0x0000FF as a
    // TColor. Drawn at (2, 2) it covers pixels 2 to 17, so (19, 19) stays black.
    EXPECT_EQ(target.Canvas()->Pixels(9, 9), 0x0000FF);
    EXPECT_EQ(target.Canvas()->Pixels(19, 19), 0);

    TIcon copy;
    copy.Assign(&icon);
    EXPECT_NE(copy.Handle(), icon.Handle());
    EXPECT_EQ(copy.Width(), 16);
    copy.SetHandle(copy.Handle());   // its own handle: kept, not destroyed
    ICONINFO info{};
    // Succeeds only if the handle is still alive. GetIconInfo creates both bitmaps for the caller,
    // who has to delete them.
    ASSERT_TRUE(GetIconInfo(copy.Handle(), &info));
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
}

TEST(TIcon, AnUnreadableFileRaises) {
    TempFolder folder;
    // Type 2 marks a cursor file; icons have type 1. The second file is a valid BMP named .ico, so
    // the content decides and not the name.
    const UnicodeString broken = folder.Write(L"broken.ico", Patched(MakeIco(16, 0xFFFFFFFF), {"type", kIcoType, 2, 2}));
    const UnicodeString bitmap = folder.Write(L"bitmap.ico", MakeBmp({1, 1, 24, {}, {{1, 2, 3}}}));
    TIcon icon;
    EXPECT_THROW(icon.LoadFromFile(broken), EInvalidGraphic);
    EXPECT_THROW(icon.LoadFromFile(bitmap), EInvalidGraphic);
    EXPECT_THROW(icon.LoadFromFile(folder.Path(L"missing.ico")), EFOpenError);
    EXPECT_TRUE(icon.Empty());
}

// ---- TPicture ----------------------------------------------------------------------

// A graphic class of the test's own, registered for ".note" files.
class TNoteGraphic : public TGraphic {
public:
    int Width() const override { return 7; }
    int Height() const override { return 3; }
    bool Empty() const override { return !FLoaded; }
    // The bytes are not read. Opening the stream raises if the file is missing, and FLoaded is set
    // only after that, so a failed load leaves the object as it was.
    void LoadFromFile(const UnicodeString& fileName) override {
        TFileStream stream(fileName, fmOpenRead);
        FLoaded = true;
    }
    // Copies the state from its own class only and leaves any other source, null included, to the
    // base class.
    void Assign(TPersistent* source) override {
        if (auto* other = dynamic_cast<TNoteGraphic*>(source)) {
            FLoaded = other->FLoaded;
            return;
        }
        TGraphic::Assign(source);
    }

protected:
    void Draw(TCanvas*, const TRect&) override {}
    // Gives code that knows only TGraphic an empty object of this same class.
    std::unique_ptr<TGraphic> NewEmpty() const override { return std::make_unique<TNoteGraphic>(); }

private:
    bool FLoaded = false;
};

TEST(TPicture, LoadFromFileChoosesTheClassByExtension) {
    // The outer unique_ptr makes the lambda return the base type; otherwise it would return a
    // pointer to TNoteGraphic.
    TPicture::RegisterFileFormat(L".note", [] { return std::unique_ptr<TGraphic>(std::make_unique<TNoteGraphic>()); });
    TempFolder folder;
    struct Case {
        UnicodeString name;
        Bytes content;
        const char* className;
        int width;
    };
    // The mixed case in b.BMP and d.Note shows that extensions are compared without regard to
    // case. The widths all differ, so a wrong class or file can't pass by chance; 15 bytes are 5
    // pixels of three bytes, 18 are 6.
    const Case cases[] = {
        {L"a.bmp", MakeBmp({5, 1, 24, {}, {Bytes(15, 9)}}), "TBitmap", 5},
        {L"b.BMP", MakeBmp({6, 1, 24, {}, {Bytes(18, 9)}}), "TBitmap", 6},
        {L"c.ico", MakeIco(16, 0xFF00FF00), "TIcon", 16},
        {L"d.Note", Bytes{1}, "TNoteGraphic", 7},
    };
    for (const Case& c : cases) {
        const UnicodeString path = folder.Write(c.name, c.content);
        TPicture picture;
        ChangeCounter counter;
        picture.OnChange = counter.Event();
        picture.LoadFromFile(path);
        ASSERT_NE(picture.Graphic(), nullptr) << c.className;
        EXPECT_EQ(WideToUtf8(picture.Graphic()->ClassName()), c.className);
        EXPECT_EQ(picture.Width(), c.width) << c.className;
        EXPECT_EQ(counter.count, 1) << c.className;
    }
}

TEST(TPicture, AFailedLoadRaisesAndKeepsThePicture) {
    TempFolder folder;
    // The content is a valid BMP in this file and the next, so only the missing match for the name
    // can cause the error.
    const UnicodeString unknown = folder.Write(L"image.xyz", MakeBmp({1, 1, 24, {}, {{1, 2, 3}}}));
    const UnicodeString noExtension = folder.Write(L"image", MakeBmp({1, 1, 24, {}, {{1, 2, 3}}}));
    // Here the extension is known and the failure comes later, during reading. The new graphic
    // must therefore load completely before it replaces the current one.
    const UnicodeString broken = folder.Write(L"broken.bmp", Bytes{'B', 'M', 0});
    TPicture picture;
    picture.Bitmap()->SetSize(4, 4);
    EXPECT_THROW(picture.LoadFromFile(unknown), EInvalidGraphic);
    EXPECT_THROW(picture.LoadFromFile(noExtension), EInvalidGraphic);
    EXPECT_THROW(picture.LoadFromFile(broken), EInvalidGraphic);
    EXPECT_THROW(picture.LoadFromFile(folder.Path(L"missing.bmp")), EFOpenError);
    EXPECT_EQ(picture.Width(), 4);
}

TEST(TPicture, BitmapIsMadeOnFirstUseAndReplacesAnotherGraphic) {
    TempFolder folder;
    TPicture picture;
    ChangeCounter counter;
    picture.OnChange = counter.Event();
    EXPECT_EQ(picture.Graphic(), nullptr);
    // Creating the bitmap counts as the one change; the later Bitmap call returns the same object
    // and fires nothing.
    TBitmap* bitmap = picture.Bitmap();
    EXPECT_EQ(picture.Graphic(), bitmap);
    EXPECT_EQ(picture.Bitmap(), bitmap);
    EXPECT_EQ(counter.count, 1);

    picture.LoadFromFile(folder.Write(L"icon.ico", MakeIco(16, 0xFF00FF00)));
    ASSERT_NE(dynamic_cast<TIcon*>(picture.Graphic()), nullptr);
    // Asking for Bitmap while the picture holds an icon discards the icon and gives an empty
    // bitmap, without converting the image. Code that only wants to look should use Graphic.
    TBitmap* replacement = picture.Bitmap();
    EXPECT_EQ(picture.Graphic(), replacement);
    EXPECT_TRUE(replacement->Empty());
}

TEST(TPicture, ChangesOfItsBitmapReachOnChange) {
    TPicture picture;
    ChangeCounter counter;
    // Fetched before the counter is connected, because creating it fires an event of its own. The
    // three calls below then give one event each: format, size and drawing.
    TBitmap* bitmap = picture.Bitmap();
    picture.OnChange = counter.Event();
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetSize(10, 10);
    bitmap->Canvas()->FillRect(Rect(0, 0, 2, 2));
    EXPECT_EQ(counter.count, 3);
    EXPECT_EQ(picture.Width(), 10);
}

TEST(TPicture, AssignCopiesTheGraphicDeeply) {
    TPicture source;
    FillSample32(*source.Bitmap());
    TPicture copy;
    ChangeCounter counter;
    copy.OnChange = counter.Event();
    copy.Assign(&source);
    EXPECT_EQ(counter.count, 1);
    // Stops the test if both pictures share one graphic, since the resize below would then alter
    // the source.
    ASSERT_NE(copy.Graphic(), source.Graphic());
    EXPECT_EQ(copy.Bitmap()->PixelFormat(), pf32bit);
    copy.Bitmap()->SetSize(1, 1);
    EXPECT_EQ(source.Width(), 3);
    EXPECT_EQ(PixelBytes(*source.Bitmap(), 2, 1), (std::vector<std::uint8_t>{12, 21, 33, 255}));

    // Assign takes a bare graphic as well as a picture. Null leaves the picture with no graphic at
    // all, and a font raises.
    copy.Assign(source.Graphic());
    EXPECT_EQ(copy.Width(), 3);
    copy.Assign(&copy);
    EXPECT_EQ(copy.Width(), 3);
    copy.Assign(nullptr);
    EXPECT_EQ(copy.Graphic(), nullptr);
    TFont font;
    EXPECT_THROW(copy.Assign(&font), EConvertError);
}

}  // namespace
