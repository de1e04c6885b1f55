/*
 * Converts a decoded PNG row pixel by pixel, swapping red and blue and filling or dropping the
 * alpha as the destination's pixel size asks.
 */
#include "PngManager_logic.h"

namespace lm {

void CopyPngRow(const std::uint8_t* source, std::uint32_t colorType, std::uint8_t* dest, int destBytesPerPixel,
                std::uint32_t width) {
    const bool sourceHasAlpha = colorType == kPngColorTypeRgba;
    const unsigned sourceStep = sourceHasAlpha ? 4 : 3;
    for (std::uint32_t x = 0; x < width; ++x, source += sourceStep, dest += destBytesPerPixel) {
        dest[0] = source[2];
        dest[1] = source[1];
        dest[2] = source[0];
        if (destBytesPerPixel != 4) continue;
        if (!sourceHasAlpha) {
            dest[3] = 255;
        } else {
            dest[3] = source[3];
            // R, G, B, A of 10, 20, 30, 0 becomes four zeros.
            if (source[3] == 0) dest[0] = dest[1] = dest[2] = 0;
        }
    }
}

}  // namespace lm
