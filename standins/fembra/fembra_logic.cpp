#include "fembra_logic.h"

#include <utility>

namespace fembra {

std::unique_ptr<RecordImage> ExpandForRecord(PngDecoded decoded) {
    auto image = std::make_unique<RecordImage>();
    image->width = decoded.width;
    image->height = decoded.height;
    std::size_t rowBytes = std::size_t(decoded.width) * 4;
    if (decoded.hasAlpha) {
        image->colorType = kColorTypeRgba;
        image->pixels = std::move(decoded.rgba);
    } else {
        // R, G, B moved down within the decoded buffer rather than into a second one:
        // each byte's place lies at or before where it comes from.
        image->colorType = kColorTypeRgb;
        image->pixels = std::move(decoded.rgba);
        const std::size_t pixelCount = std::size_t(decoded.width) * decoded.height;
        std::uint8_t* p = image->pixels.data();
        for (std::size_t i = 0; i < pixelCount; ++i) {
            p[i * 3] = p[i * 4];
            p[i * 3 + 1] = p[i * 4 + 1];
            p[i * 3 + 2] = p[i * 4 + 2];
        }
        image->pixels.resize(pixelCount * 3);
        rowBytes = std::size_t(decoded.width) * 3;
    }
    image->rows.resize(decoded.height);
    for (std::uint32_t y = 0; y < decoded.height; ++y) image->rows[y] = image->pixels.data() + y * rowBytes;
    return image;
}

bool ReadAllInput(PngReadCallback read, void* userData, std::size_t limit, std::vector<std::uint8_t>& input) {
    input.clear();
    for (;;) {
        const std::size_t had = input.size();
        input.resize(had + kReadPiece);
        const std::int32_t got = read(userData, input.data() + had, std::int32_t(kReadPiece));
        if (got < 0 || std::size_t(got) > kReadPiece) return false;
        input.resize(had + std::size_t(got));
        if (input.size() > limit) return false;
        if (std::size_t(got) < kReadPiece) return true;
    }
}

std::int32_t ReadPngInto(PngData* data, PngReadCallback read, void* userData, std::size_t limit) noexcept {
    if (!data) return 0;
    *data = PngData{};
    if (!read) return 0;
    try {
        PngDecoded decoded;
        {
            std::vector<std::uint8_t> input;
            if (!ReadAllInput(read, userData, limit, input)) return 0;
            decoded = DecodePng(input.data(), input.size());
        }   // the file's bytes are gone before the record is built
        std::unique_ptr<RecordImage> image = ExpandForRecord(std::move(decoded));
        data->width = image->width;
        data->height = image->height;
        data->bitDepth = 8;
        data->colorType = image->colorType;
        data->rows = image->rows.data();
        data->image = image.release();   // FreePngData takes it back
        return 1;
    } catch (...) {   // undecodable input, no memory, or a throwing callback: nothing may leave the library
        *data = PngData{};
        return 0;
    }
}

void ReleaseRecord(PngData* data) noexcept {
    if (!data) return;
    std::unique_ptr<RecordImage> owned(static_cast<RecordImage*>(data->image));
    *data = PngData{};
}

}  // namespace fembra
