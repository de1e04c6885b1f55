#pragma once
// The PNG stand-in without the platform: reading the whole input through the
// program's callback (bounded), decoding, and the rows that the PngData record
// hands out (3 or 4 bytes a pixel), owned here until FreePngData.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "PngData.h"
#include "PngImage_logic.h"

namespace fembra {

constexpr std::size_t kMaxInputBytes = std::size_t(64) << 20;   // larger input is refused unread
constexpr std::size_t kReadPiece = std::size_t(64) << 10;

constexpr std::uint32_t kColorTypeRgb = 2;
constexpr std::uint32_t kColorTypeRgba = 6;

// What PngData::image points at.
struct RecordImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t colorType = kColorTypeRgb;
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t*> rows;   // into pixels
};

// An image with alpha keeps its R, G, B, A rows (colour type 6); one without becomes R, G, B rows.
std::unique_ptr<RecordImage> ExpandForRecord(PngDecoded decoded);

// Reads until the callback returns fewer bytes than asked. False when it fails
// (a negative count, or more than asked) or the input grows past limit.
bool ReadAllInput(PngReadCallback read, void* userData, std::size_t limit, std::vector<std::uint8_t>& input);

// ReadPngEx: 1 with the record filled, or 0 with the record zeroed and nothing allocated.
std::int32_t ReadPngInto(PngData* data, PngReadCallback read, void* userData,
                         std::size_t limit = kMaxInputBytes) noexcept;

// FreePngData: releases the rows and zeroes the record, so a second call does nothing.
void ReleaseRecord(PngData* data) noexcept;

}  // namespace fembra
