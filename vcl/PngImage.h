#pragma once
// The PNG picture class: a PNG file as 32-bit pixels with straight alpha, drawn
// blended with its alpha. TPicture picks it for files with the extension "PNG".
#include <memory>

#include "Graphics.h"

class TPngImage : public TGraphic {
public:
    TPngImage();
    ~TPngImage() override;
    TPngImage(const TPngImage&) = delete;
    TPngImage& operator=(const TPngImage&) = delete;

    // From another PNG picture (a deep copy); other sources as TPersistent does.
    void Assign(TPersistent* source) override;

    int Width() const override { return FPixels->Width(); }
    int Height() const override { return FPixels->Height(); }
    bool Empty() const override { return FPixels->Empty(); }
    // EFOpenError when the file cannot be opened; EInvalidGraphic when it is not a
    // whole, valid PNG. The picture is unchanged then.
    void LoadFromFile(const UnicodeString& fileName) override;

    // The decoded pixels: B, G, R, A rows with straight alpha.
    TBitmap* Pixels() const { return FPixels.get(); }

protected:
    // Copies into a bitmap (as 32 bits with straight alpha).
    void AssignTo(TPersistent* dest) override;
    // Stretched to rect and blended over what the canvas holds.
    void Draw(TCanvas* canvas, const TRect& rect) override;
    std::unique_ptr<TGraphic> NewEmpty() const override;

private:
    std::unique_ptr<TBitmap> FPixels;
};

std::unique_ptr<TGraphic> NewPngImage();
