/*
 * Builds a PNG from raw samples and, by a separate route, the RGBA a decoder should get from it.
 * EncodePng goes through ChunksOf, which packs and filters the rows pass by pass, compresses them
 * and cuts the result into IDAT bodies, and then through Assemble, which serialises the chunks.
 * ExpectedRgba reads the samples directly and uses none of the pass, filter or zlib steps, so a
 * mistake there cannot hide in both results. The stages are public, so a test can alter data
 * between them.
 */
#include "PngTestWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace pngtest {

namespace {

struct PassGeometry {
    // First column and row of a pass, then the steps between its columns and rows.
    std::uint32_t x0, y0, dx, dy;
};

const PassGeometry kPlain[1] = {{0, 0, 1, 1}};
// In pass order; {1, 0, 2, 2}, for instance, takes the odd columns of the even rows.
const PassGeometry kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// Big-endian, as PNG stores its integers: 258 becomes 0, 0, 1, 2.
void PutU32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

std::uint16_t SampleAt(const TestImage& image, std::uint32_t x, std::uint32_t y, unsigned channel) {
    return image.samples[(std::size_t(y) * image.width + x) * Channels(image.colorType) + channel];
}

// The samples of one row of a pass, packed as the file stores them.
Bytes PackRow(const TestImage& image, const PassGeometry& pass, std::uint32_t passWidth, std::uint32_t y) {
    const unsigned channels = Channels(image.colorType);
    const unsigned depth = image.bitDepth;
    // Rounded up to whole bytes: five 2-bit samples take 10 bits, so 2 bytes, and the unused low
    // bits stay zero.
    Bytes row((std::size_t(passWidth) * channels * depth + 7) / 8, 0);
    std::size_t bit = 0;
    for (std::uint32_t i = 0; i < passWidth; ++i) {
        for (unsigned c = 0; c < channels; ++c, bit += depth) {
            const unsigned v = SampleAt(image, pass.x0 + i * pass.dx, y, c);
            if (depth == 16) {
                row[bit / 8] = std::uint8_t(v >> 8);
                row[bit / 8 + 1] = std::uint8_t(v);
            } else {
                // The leftmost sample takes the highest bits: at depth 2 the second sample (bit 2)
                // shifts by 8 - 2 - 2 = 4. Samples must be below 2^depth, or they would spill into
                // their neighbours' bits.
                row[bit / 8] |= std::uint8_t(v << (8 - depth - bit % 8));
            }
        }
    }
    return row;
}

// a is the byte to the left, b the one above, c the one above left. Filter 4 (Paeth) picks
// whichever is nearest to a + b - c, with ties going to a, then b: 10, 20, 12 gives p = 18,
// distances 8, 2, 6, hence b.
int Predict(int filter, int a, int b, int c) {
    switch (filter) {
    case 1: return a;
    case 2: return b;
    case 3: return (a + b) / 2;
    case 4: {
        const int p = a + b - c;
        const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        if (pa <= pb && pa <= pc) return a;
        return pb <= pc ? b : c;
    }
    default: return 0;
    }
}

// Predicts from unfiltered bytes, which a decoder has rebuilt by then. The difference wraps modulo
// 256: 5 with a prediction of 10 is stored as 251. prior must be as long as row.
void AppendFiltered(Bytes& out, int filter, const Bytes& row, const Bytes& prior, unsigned bpp) {
    out.push_back(std::uint8_t(filter));
    for (std::size_t i = 0; i < row.size(); ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0;
        const int c = i >= bpp ? prior[i - bpp] : 0;
        out.push_back(std::uint8_t(row[i] - Predict(filter, a, prior[i], c)));
    }
}

unsigned Scale(unsigned v, unsigned depth) {
    if (depth == 16) return v >> 8;
    // The largest sample maps to 255: at depth 2, 2 becomes 2 * 255 / 3 = 170. Depth 8 is
    // unchanged.
    return v * 255 / ((1u << depth) - 1);
}

unsigned U16(const Bytes& b, std::size_t at) { return unsigned(b[at]) << 8 | b[at + 1]; }

}  // namespace

unsigned Channels(std::uint8_t colorType) {
    switch (colorType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
    }
}

TestImage RandomImage(std::uint32_t width, std::uint32_t height, std::uint8_t colorType, std::uint8_t bitDepth,
                      std::uint32_t seed) {
    TestImage image;
    image.width = width;
    image.height = height;
    image.colorType = colorType;
    image.bitDepth = bitDepth;
    std::uint32_t state = seed * 2654435761u + 1;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // Drops the low bits, which repeat after short periods in such a generator; the 24 left
        // still cover 65536 levels.
        return state >> 8;
    };
    const std::uint32_t levels = bitDepth == 16 ? 65536u : 1u << bitDepth;
    image.samples.resize(std::size_t(width) * height * Channels(colorType));
    for (auto& s : image.samples) s = std::uint16_t(next() % levels);
    if (colorType == 3) {
        image.palette.resize(std::min<std::size_t>(levels, 256) * 3);
        for (auto& p : image.palette) p = std::uint8_t(next());
    }
    return image;
}

Bytes IhdrBody(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth, std::uint8_t colorType,
               std::uint8_t interlace) {
    Bytes body;
    PutU32(body, width);
    PutU32(body, height);
    // The two zeros are the compression and filter methods, the only values PNG defines for them.
    body.insert(body.end(), {bitDepth, colorType, 0, 0, interlace});
    return body;
}

Bytes FilteredData(const TestImage& image, const WriteOptions& options) {
    const unsigned bitsPerPixel = Channels(image.colorType) * image.bitDepth;
    // Filters work on whole bytes, so pixels smaller than a byte use a distance of 1; 16-bit RGB
    // uses 6.
    const unsigned bpp = std::max(1u, bitsPerPixel / 8);
    const PassGeometry* passes = options.interlaced ? kAdam7 : kPlain;
    const int passCount = options.interlaced ? 7 : 1;
    Bytes out;
    for (int p = 0; p < passCount; ++p) {
        const PassGeometry& pass = passes[p];
        // Columns in the pass, rounded up: for x0 = 4, dx = 8, a width of 5 gives 1 and a width of
        // 4 gives 0. A pass without columns must add nothing, not even filter bytes.
        const std::uint32_t w = image.width > pass.x0 ? (image.width - pass.x0 + pass.dx - 1) / pass.dx : 0;
        if (w == 0) continue;
        // Fresh for each pass, since a pass's first row is filtered against zeros, not against the
        // previous pass.
        Bytes prior((std::size_t(w) * bitsPerPixel + 7) / 8, 0);
        std::uint32_t rowIndex = 0;
        for (std::uint32_t y = pass.y0; y < image.height; y += pass.dy, ++rowIndex) {
            const Bytes row = PackRow(image, pass, w, y);
            const int filter = options.filter == kCycleFilters ? int((rowIndex + unsigned(p)) % 5) : options.filter;
            AppendFiltered(out, filter, row, prior, bpp);
            prior = row;
        }
    }
    return out;
}

Bytes Deflate(const Bytes& raw) {
    // Holds the buffer's capacity going in and the compressed length coming out, to which the
    // buffer is then cut.
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(size);
    return out;
}

std::vector<TestChunk> ChunksOf(const TestImage& image, const WriteOptions& options) {
    std::vector<TestChunk> chunks;
    chunks.push_back({"IHDR", IhdrBody(image.width, image.height, image.bitDepth, image.colorType,
                                       options.interlaced ? 1 : 0)});
    if (!image.palette.empty()) chunks.push_back({"PLTE", image.palette});
    if (!image.trns.empty()) chunks.push_back({"tRNS", image.trns});
    const Bytes z = Deflate(FilteredData(image, options));
    // Taking the whole stream for 0 also keeps the loop's step from being zero. Ten bytes in
    // pieces of 4 give bodies of 4, 4 and 2.
    const std::size_t piece = options.idatPiece == 0 ? z.size() : options.idatPiece;
    for (std::size_t at = 0; at < z.size(); at += piece)
        chunks.push_back({"IDAT", Bytes(z.begin() + std::ptrdiff_t(at),
                                        z.begin() + std::ptrdiff_t(std::min(z.size(), at + piece)))});
    chunks.push_back({"IEND", {}});
    return chunks;
}

Bytes Assemble(const std::vector<TestChunk>& chunks) {
    Bytes out = {137, 80, 78, 71, 13, 10, 26, 10};
    for (const TestChunk& chunk : chunks) {
        PutU32(out, std::uint32_t(chunk.body.size()));
        // The CRC covers type and body but not the length, so those two are joined first. Neither
        // is checked, so malformed chunks pass through with a matching CRC.
        Bytes typed(chunk.type.begin(), chunk.type.end());
        typed.insert(typed.end(), chunk.body.begin(), chunk.body.end());
        out.insert(out.end(), typed.begin(), typed.end());
        PutU32(out, std::uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
    }
    return out;
}

Bytes EncodePng(const TestImage& image, const WriteOptions& options) { return Assemble(ChunksOf(image, options)); }

Bytes ExpectedRgba(const TestImage& image) {
    Bytes out;
    out.reserve(std::size_t(image.width) * image.height * 4);
    const unsigned depth = image.bitDepth;
    const bool trns = !image.trns.empty();
    for (std::uint32_t y = 0; y < image.height; ++y) {
        for (std::uint32_t x = 0; x < image.width; ++x) {
            auto s = [&](unsigned c) { return unsigned(SampleAt(image, x, y, c)); };
            unsigned r = 0, g = 0, b = 0, a = 255;
            switch (image.colorType) {
            case 0:
                r = g = b = Scale(s(0), depth);
                // Compared before scaling: with a key of 0x1234, a sample of 0x1235 stays opaque
                // although both scale to 0x12.
                if (trns && s(0) == U16(image.trns, 0)) a = 0;
                break;
            case 2:
                r = Scale(s(0), depth), g = Scale(s(1), depth), b = Scale(s(2), depth);
                if (trns && s(0) == U16(image.trns, 0) && s(1) == U16(image.trns, 2) && s(2) == U16(image.trns, 4))
                    a = 0;
                break;
            case 3: {
                const unsigned i = s(0);
                // An index past the palette stays black; one past the end of tRNS, which may be
                // shorter than the palette, stays opaque.
                if (i * 3 < image.palette.size()) {
                    r = image.palette[i * 3], g = image.palette[i * 3 + 1], b = image.palette[i * 3 + 2];
                }
                if (i < image.trns.size()) a = image.trns[i];
                break;
            }
            case 4:
                r = g = b = Scale(s(0), depth);
                a = Scale(s(1), depth);
                break;
            default:
                r = Scale(s(0), depth), g = Scale(s(1), depth), b = Scale(s(2), depth), a = Scale(s(3), depth);
            }
            out.insert(out.end(), {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), std::uint8_t(a)});
        }
    }
    return out;
}

}  // namespace pngtest
