/*
 * Holds a decoded PNG as a 32-bit bitmap with straight alpha and draws it blended. Loading runs
 * file bytes through DecodePng to RGBA rows, then through RgbaRowToBgra into a new bitmap that
 * replaces FPixels at the end. Drawing makes a premultiplied copy, so the stored pixels stay
 * straight for Pixels and for copies into a TBitmap.
 */
#include "PngImage.h"

#include <cstring>

#include "PngImage_logic.h"

namespace {

// A PNG cannot hold more pixels than the decoder accepts; its compressed data is
// far smaller than their bytes.
constexpr std::int64_t kMaxPngFileSize = static_cast<std::int64_t>(kPngMaxPixels) * 4 + 65536;

}  // namespace

std::unique_ptr<TGraphic> NewPngImage() { return std::make_unique<TPngImage>(); }

TPngImage::TPngImage() : FPixels(std::make_unique<TBitmap>()) { FPixels->SetPixelFormat(pf32bit); }

TPngImage::~TPngImage() = default;

void TPngImage::Assign(TPersistent* source) {
    if (auto* png = dynamic_cast<TPngImage*>(source)) {
        if (png == this) return;
        FPixels->Assign(png->FPixels.get());
        Changed();
        return;
    }
    TGraphic::Assign(source);
}

void TPngImage::AssignTo(TPersistent* dest) {
    if (auto* bitmap = dynamic_cast<TBitmap*>(dest)) {
        bitmap->Assign(FPixels.get());
        return;
    }
    TGraphic::AssignTo(dest);
}

void TPngImage::LoadFromFile(const UnicodeString& fileName) {
    PngDecoded image;
    {
        const std::vector<std::uint8_t> file = ReadWholeFile(fileName, kMaxPngFileSize, L"PNG file is too large");
        try {
            image = DecodePng(file.data(), file.size());
        } catch (const PngDecodeError& e) {
            // The decoder knows nothing of files, so its plain text message is widened here and
            // the file name added.
            throw EInvalidGraphic(L"Invalid PNG file \"" + fileName + L"\": " +
                                  UnicodeString(e.what(), e.what() + std::strlen(e.what())));
        }
    }   // the file's bytes are gone before the bitmap is made

    // The new bitmap is filled apart from FPixels; an exception before the move below leaves the
    // old picture in place.
    auto pixels = std::make_unique<TBitmap>();
    pixels->SetPixelFormat(pf32bit);
    pixels->SetSize(static_cast<int>(image.width), static_cast<int>(image.height));
    const std::size_t rowBytes = std::size_t(image.width) * 4;
    for (std::uint32_t y = 0; y < image.height; ++y) {
        RgbaRowToBgra(image.rgba.data() + y * rowBytes, static_cast<std::uint8_t*>(pixels->ScanLine(static_cast<int>(y))),
                      image.width);
    }
    image = PngDecoded();   // the decoded rows go before the picture is drawn or loaded again
    FPixels = std::move(pixels);
    Changed();
}

void TPngImage::Draw(TCanvas* canvas, const TRect& rect) {
    if (Empty()) return;
    TBitmap premultiplied;
    premultiplied.SetPixelFormat(pf32bit);
    premultiplied.SetSize(Width(), Height());
    for (int y = 0; y < Height(); ++y) {
        PremultiplyRow(static_cast<const std::uint8_t*>(FPixels->ScanLine(y)),
                       static_cast<std::uint8_t*>(premultiplied.ScanLine(y)), Width());
    }
    // The constant alpha of 255 leaves the blending to the pixels' own alpha. AC_SRC_ALPHA expects
    // premultiplied colour: a red of 200 with alpha 128 must be stored as 100.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(canvas->Handle(), rect.Left, rect.Top, rect.Width(), rect.Height(), premultiplied.Canvas()->Handle(),
               0, 0, Width(), Height(), blend);
}

std::unique_ptr<TGraphic> TPngImage::NewEmpty() const { return std::make_unique<TPngImage>(); }
