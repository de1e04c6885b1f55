#pragma once
// The kit's picture control: a graphic control that stretches its picture's
// bitmap to its size, or blends a 32-bit picture at its natural size with its
// per-pixel alpha over what its parent drew beneath it.
#include <cstdint>
#include <memory>

#include "Controls.h"
#include "Graphics.h"

namespace lm {

class LmImage : public TGraphicControl {
public:
    explicit LmImage(TComponent* owner);
    ~LmImage() override;

    TPicture* Picture() const { return FPicture.get(); }
    // The control's picture takes a copy of the given one.
    void SetPicture(TPicture* picture);
    bool AlphaChannel() const { return FAlphaChannel; }
    void SetAlphaChannel(bool value);
    bool AlphaBlend() const { return FAlphaBlend; }
    void SetAlphaBlend(bool value);
    std::uint8_t AlphaValue() const { return FAlphaValue; }
    // Repaints only while AlphaBlend is on.
    void SetAlphaValue(std::uint8_t value);

    bool CanAutoSize(int& newWidth, int& newHeight) override;
    // With AutoSize on, takes the picture's size; then invalidates.
    void PictureChanged(TObject* sender);

protected:
    void Paint() override;

private:
    std::unique_ptr<TPicture> FPicture;
    bool FAlphaChannel = false;
    bool FAlphaBlend = false;
    std::uint8_t FAlphaValue = 255;
};

}  // namespace lm
