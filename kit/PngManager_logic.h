#pragma once
// Rows of a decoded PNG (R, G, B or R, G, B, A, 8 bits a channel) into rows of a
// bitmap (B, G, R or B, G, R, A). Alpha stays straight; the two rows never alias.
#include <cstdint>

namespace lm {

constexpr std::uint32_t kPngColorTypeRgba = 6;

// One row of width pixels. A source of colour type 6 has 4 bytes a pixel, any other 3.
// destBytesPerPixel is 3 or 4: with 4, a pixel of alpha 0 gets colour 0 and a source
// without alpha gives alpha 255; with 3, the alpha is dropped and the colour kept.
void CopyPngRow(const std::uint8_t* source, std::uint32_t colorType, std::uint8_t* dest, int destBytesPerPixel,
                std::uint32_t width);

}  // namespace lm
