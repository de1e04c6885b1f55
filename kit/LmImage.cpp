/*
 * Shows a picture stretched to the control or blended through its alpha channel. Changes of the
 * picture and of the display settings meet in PictureChanged, which may resize the control and
 * then invalidates it. Paint chooses its route afresh each time from the graphic's kind, its pixel
 * format and the flags.
 */
#include "LmImage.h"

#include "LmImage_logic.h"
#include "bitmaptools.h"

namespace lm {

LmImage::LmImage(TComponent* owner) : TGraphicControl(owner), FPicture(std::make_unique<TPicture>()) {
    FPicture->OnChange = TNotifyEvent(this, &LmImage::PictureChanged);
}

LmImage::~LmImage() = default;

void LmImage::SetPicture(TPicture* picture) { FPicture->Assign(picture); }

void LmImage::SetAlphaChannel(bool value) {
    if (value == FAlphaChannel) return;
    FAlphaChannel = value;
    PictureChanged(this);
}

void LmImage::SetAlphaBlend(bool value) {
    if (value == FAlphaBlend) return;
    FAlphaBlend = value;
    PictureChanged(this);
}

void LmImage::SetAlphaValue(std::uint8_t value) {
    if (value == FAlphaValue) return;
    FAlphaValue = value;
    // Paint reads the value only with FAlphaBlend on, so until then it is just stored.
    if (FAlphaBlend) PictureChanged(this);
}

void LmImage::PictureChanged(TObject*) {
    // An empty picture leaves the control's present size alone instead of shrinking it to nothing.
    if (AutoSize() && FPicture->Width() > 0 && FPicture->Height() > 0)
        SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
    Invalidate();
}

bool LmImage::CanAutoSize(int& newWidth, int& newHeight) {
    PictureAutoSize(Align(), ComponentState().count(csDesigning) > 0, FPicture->Width(), FPicture->Height(), newWidth,
                    newHeight);
    return true;
}

void LmImage::Paint() {
    if (Width() == 0 || Height() == 0) return;
    // A picture of another kind of graphic is stretched as it is; asking it for a
    // bitmap would throw the graphic away.
    auto* bitmap = dynamic_cast<TBitmap*>(FPicture->Graphic());
    if (!bitmap) {
        if (FPicture->Graphic()) Canvas()->StretchDraw(TRect{0, 0, Width(), Height()}, FPicture->Graphic());
        return;
    }
    if (bitmap->Width() == 0 || bitmap->Height() == 0) return;
    // FAlphaBlend and FAlphaValue count only on this route; a bitmap that is stretched ignores
    // both.
    if (FAlphaChannel && bitmap->PixelFormat() == pf32bit) {
        const std::uint8_t opacity = FAlphaBlend ? FAlphaValue : 255;
        AlphaBlendOnCanvas(Canvas(), TRect{0, 0, Width(), Height()}, bitmap, TPoint{0, 0}, opacity);
        return;
    }
    Canvas()->StretchDraw(TRect{0, 0, Width(), Height()}, bitmap);
}

}  // namespace lm
