// The PNG picture class on real GDI.
#include "PngImage.h"

#include <gtest/gtest.h>

#include "PngTestWriter.h"
#include "TempFolder.h"

using testfiles::TempFolder;

namespace {

pngtest::Bytes TwoPixels() {
    pngtest::TestImage image;
    image.width = 2;
    image.height = 1;
    image.colorType = 6;
    image.samples = {200, 10, 20, 0, 0, 0, 255, 255};   // transparent reddish, opaque blue
    return pngtest::EncodePng(image);
}

}  // namespace

TEST(TPngImage, LoadsStraightPixelsAndKeepsTheColourOfTransparentOnes) {
    TempFolder folder;
    TPngImage png;
    png.LoadFromFile(folder.Write(L"two.png", TwoPixels()));
    ASSERT_EQ(png.Width(), 2);
    const auto* row = static_cast<const std::uint8_t*>(png.Pixels()->ScanLine(0));
    // Each pixel is stored blue, green, red, alpha, so 200, 10, 20, 0 reads back as 20, 10, 200,
    // 0. Premultiplied storage would have turned the transparent pixel into zeros.
    EXPECT_EQ(std::vector<std::uint8_t>(row, row + 8), (std::vector<std::uint8_t>{20, 10, 200, 0, 255, 0, 0, 255}));
}

TEST(TPngImage, ABrokenFileRaisesAndKeepsThePicture) {
    TempFolder folder;
    TPngImage png;
    png.LoadFromFile(folder.Write(L"two.png", TwoPixels()));
    pngtest::Bytes cut = TwoPixels();
    // Cuts into the closing IEND chunk: the pixels are all there, yet the file has to be refused.
    cut.resize(cut.size() - 5);
    EXPECT_THROW(png.LoadFromFile(folder.Write(L"cut.png", cut)), EInvalidGraphic);
    // A file that cannot be opened raises its own type, apart from one that cannot be decoded.
    EXPECT_THROW(png.LoadFromFile(folder.Path(L"missing.png")), EFOpenError);
    EXPECT_EQ(png.Width(), 2);
}

TEST(TPngImage, DrawsBlendedWithItsAlpha) {
    TempFolder folder;
    TPicture picture;
    picture.LoadFromFile(folder.Write(L"two.png", TwoPixels()));
    ASSERT_NE(dynamic_cast<TPngImage*>(picture.Graphic()), nullptr) << "chosen by the extension";

    TBitmap target;
    target.SetPixelFormat(pf24bit);
    target.SetSize(2, 1);
    target.Canvas()->Brush()->SetColor(clWhite);
    // The fill gives a known colour behind the transparent pixel.
    target.Canvas()->FillRect(Rect(0, 0, 2, 1));
    target.Canvas()->Draw(0, 0, picture.Graphic());
    EXPECT_EQ(target.Canvas()->Pixels(0, 0), clWhite) << "a transparent pixel leaves the background";
    // TColor keeps red in its lowest byte and blue in the third, so 0xFF0000 is blue.
    EXPECT_EQ(target.Canvas()->Pixels(1, 0), static_cast<TColor>(0xFF0000)) << "an opaque pixel covers it";
}

TEST(TPngImage, AssignCopiesDeeplyAndIntoABitmap) {
    TempFolder folder;
    TPngImage png;
    png.LoadFromFile(folder.Write(L"two.png", TwoPixels()));
    TPngImage copy;
    copy.Assign(&png);
    // Byte 4 is the blue value of the second pixel. If both pictures shared one buffer, the
    // original would now read 1.
    static_cast<std::uint8_t*>(copy.Pixels()->ScanLine(0))[4] = 1;
    EXPECT_EQ(static_cast<const std::uint8_t*>(png.Pixels()->ScanLine(0))[4], 255);

    TBitmap bitmap;
    bitmap.Assign(&png);
    EXPECT_EQ(bitmap.PixelFormat(), pf32bit);
    EXPECT_EQ(bitmap.Width(), 2);
}
