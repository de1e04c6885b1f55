/*
 * Decodes a PNG held in memory into 8-bit RGBA rows from the top. ParseChunks checks the file's
 * structure and collects the header, palette, transparency and views of the IDAT data.
 * IdatInflater then unpacks that data a row at a time, and PassDecoder undoes the row filter,
 * converts the samples and hands the row to a target: the output itself, or a scratch row spread
 * over it for interlaced images. The compressed data is not copied, so the caller's buffer must
 * stay in place until decoding ends. Errors leave as PngDecodeError through Fail.
 */
#include "PngImage_logic.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace {

constexpr std::uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFFu;
// A deflate stream cannot expand more than 1032 times (a 258-byte match in 2 bits).
constexpr std::uint64_t kMaxInflateRatio = 1032;

// Packs the four letters in the byte order ReadU32 gives, so types compare as plain integers:
// "IHDR" becomes 0x49484452. The array of 5 is four letters and the closing zero.
constexpr std::uint32_t ChunkType(const char (&name)[5]) {
    return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
           std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint32_t(std::uint8_t(name[3]));
}

constexpr std::uint32_t kIHDR = ChunkType("IHDR");
constexpr std::uint32_t kPLTE = ChunkType("PLTE");
constexpr std::uint32_t kTRNS = ChunkType("tRNS");
constexpr std::uint32_t kIDAT = ChunkType("IDAT");
constexpr std::uint32_t kIEND = ChunkType("IEND");

enum ColorType : std::uint8_t { kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6 };

[[noreturn]] void Fail(const char* what) { throw PngDecodeError(what); }

// PNG stores its integers with the high byte first, so they are put together byte by byte; this
// also works at unaligned addresses.
std::uint32_t ReadU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

unsigned ReadU16(const std::uint8_t* p) { return unsigned(p[0]) << 8 | p[1]; }

// Points into the caller's file data and owns nothing.
struct ByteView {
    const std::uint8_t* data;
    std::uint32_t length;
};

struct Chunk {
    std::uint32_t type;
    ByteView body;
};

// Walks the chunks after the signature; each one is whole and its CRC matches.
class ChunkReader {
public:
    ChunkReader(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}

    Chunk Next() {
        // This cannot wrap below zero: FPos moves on only by chunk sizes already checked against
        // what was left.
        const std::size_t left = FSize - FPos;
        // A chunk takes 12 bytes beside its body: 4 of length, 4 of type and 4 of CRC.
        if (left < 12) Fail("PNG file is truncated");
        const std::uint8_t* p = FData + FPos;
        const std::uint32_t length = ReadU32(p);
        if (length > kMaxChunkLength) Fail("PNG chunk length is invalid");
        // Subtracting 12 from left, known to be at least 12, avoids the overflow that adding 12 to
        // length could bring where size_t has 32 bits.
        if (length > left - 12) Fail("PNG chunk runs past the end of the file");
        // The CRC covers the type and the body but not the length, hence the start at p + 4 and
        // the 4 extra bytes.
        const uLong crc = crc32(0L, p + 4, uInt(length) + 4);
        if (crc != ReadU32(p + 8 + length)) Fail("PNG chunk CRC mismatch");
        FPos += std::size_t(length) + 12;
        return {ReadU32(p + 4), {p + 8, length}};
    }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    unsigned bitDepth = 0;
    unsigned colorType = 0;
    bool interlaced = false;
    unsigned channels = 0;

    unsigned BitsPerPixel() const { return bitDepth * channels; }
    // Filter distance: the bytes of one whole pixel, at least 1.
    unsigned FilterBytes() const { return std::max(1u, BitsPerPixel() / 8); }
    // Rows are padded to whole bytes: 10 pixels of 1 bit give (10 + 7) / 8 = 2 bytes. The product
    // is taken in 64 bits so that it cannot wrap.
    std::uint64_t Stride(std::uint32_t pixels) const { return (std::uint64_t(pixels) * BitsPerPixel() + 7) / 8; }
};

// Gives false for an unknown colour type as well, so ParseHeader needs no separate test for it.
bool DepthAllowed(unsigned colorType, unsigned depth) {
    switch (colorType) {
    case kGrey: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case kPalette: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case kRgb:
    case kGreyAlpha:
    case kRgba: return depth == 8 || depth == 16;
    default: return false;
    }
}

// The default stands for grey and palette images, whose pixel is one sample; other values have
// been refused by DepthAllowed before this is called.
unsigned ChannelCount(unsigned colorType) {
    switch (colorType) {
    case kRgb: return 3;
    case kGreyAlpha: return 2;
    case kRgba: return 4;
    default: return 1;
    }
}

Header ParseHeader(const Chunk& chunk) {
    if (chunk.type != kIHDR) Fail("PNG file does not start with IHDR");
    if (chunk.body.length != 13) Fail("PNG IHDR has a wrong length");
    const std::uint8_t* p = chunk.body.data;
    Header h;
    h.width = ReadU32(p);
    h.height = ReadU32(p + 4);
    h.bitDepth = p[8];
    h.colorType = p[9];
    if (h.width == 0 || h.height == 0) Fail("PNG image is empty");
    if (h.width > kPngMaxSide || h.height > kPngMaxSide) Fail("PNG image is too large");
    // The side limits come first, and the product is formed in 64 bits, so it cannot wrap round to
    // a small number and pass.
    if (std::uint64_t(h.width) * h.height > kPngMaxPixels) Fail("PNG image is too large");
    if (!DepthAllowed(h.colorType, h.bitDepth)) Fail("PNG colour type or bit depth is invalid");
    if (p[10] != 0 || p[11] != 0) Fail("PNG compression or filter method is invalid");
    if (p[12] > 1) Fail("PNG interlace method is invalid");
    h.interlaced = p[12] == 1;
    h.channels = ChannelCount(h.colorType);
    return h;
}

// What the conversion to RGBA needs beside the samples.
struct Transparency {
    std::array<std::uint8_t, 256 * 4> palette{};   // RGBA; indexes past the PLTE entries are opaque black
    int greyKey = -1;                              // sample value that is transparent; -1: none
    int redKey = -1, greenKey = -1, blueKey = -1;
};

struct ParsedPng {
    Header header;
    Transparency colours;
    bool hasPalette = false;
    bool hasTrns = false;
    std::vector<ByteView> idat;
    std::uint64_t idatBytes = 0;
};

// Copies the RGB triples into every fourth byte position of the RGBA table and sets the alpha of
// all 256 entries to 255. It has to run before a palette's tRNS is read, as it would otherwise
// overwrite those alphas.
void ReadPalette(const ByteView& body, ParsedPng& png) {
    if (png.hasPalette) Fail("PNG has a second PLTE");
    if (body.length == 0 || body.length % 3 != 0 || body.length > 256 * 3) Fail("PNG PLTE has a wrong length");
    std::uint8_t* entry = png.colours.palette.data();
    for (std::uint32_t i = 0; i < body.length; i += 3, entry += 4) std::memcpy(entry, body.data + i, 3);
    for (std::size_t i = 3; i < png.colours.palette.size(); i += 4) png.colours.palette[i] = 255;
    png.hasPalette = true;
}

// What the chunk means depends on the colour type: one grey or RGB value that is fully
// transparent, or a list of alphas for the palette entries. Keys are kept at the file's own sample
// depth, so the converters compare them before scaling.
void ReadTransparency(const ByteView& body, ParsedPng& png) {
    if (png.hasTrns) Fail("PNG has a second tRNS");
    Transparency& t = png.colours;
    switch (png.header.colorType) {
    case kGrey:
        if (body.length != 2) Fail("PNG tRNS has a wrong length");
        t.greyKey = int(ReadU16(body.data));
        break;
    case kRgb:
        if (body.length != 6) Fail("PNG tRNS has a wrong length");
        t.redKey = int(ReadU16(body.data));
        t.greenKey = int(ReadU16(body.data + 2));
        t.blueKey = int(ReadU16(body.data + 4));
        break;
    case kPalette:
        if (!png.hasPalette) Fail("PNG tRNS comes before PLTE");
        if (body.length > 256) Fail("PNG tRNS has a wrong length");
        // Entries beyond the chunk's length keep the 255 that ReadPalette gave them.
        for (std::uint32_t i = 0; i < body.length; ++i) t.palette[i * 4 + 3] = body.data[i];
        break;
    default:
        return;   // the image has an alpha channel already; a tRNS there means nothing
    }
    png.hasTrns = true;
}

// The case of the type's first letter tells this: bit 0x20 of that byte is clear in a capital. The
// "I" of IHDR (0x49) is critical, the "t" of tRNS (0x74) is not, and such unknown chunks may be
// skipped.
bool IsCritical(std::uint32_t type) { return (type & 0x20000000u) == 0; }

// Accepts the chunks in this order: signature, IHDR, others, one unbroken run of IDAT, others,
// IEND. Reading stops at IEND, so bytes after it are not looked at. A file without IEND fails in
// ChunkReader::Next when the data runs out.
ParsedPng ParseChunks(const std::uint8_t* data, std::size_t size) {
    if (!data || size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0)
        Fail("not a PNG file");
    ChunkReader reader(data + sizeof kSignature, size - sizeof kSignature);
    ParsedPng png;
    png.header = ParseHeader(reader.Next());
    bool idatEnded = false;
    for (;;) {
        const Chunk chunk = reader.Next();
        if (chunk.type == kIEND) break;
        if (chunk.type == kIDAT) {
            if (idatEnded) Fail("PNG IDAT chunks are not consecutive");
            png.idat.push_back(chunk.body);
            png.idatBytes += chunk.body.length;
            continue;
        }
        // The first other chunk after an IDAT closes the run; an IDAT that follows it is refused
        // above.
        if (!png.idat.empty()) idatEnded = true;
        if (chunk.type == kIHDR) Fail("PNG has a second IHDR");
        if (chunk.type == kPLTE || chunk.type == kTRNS) {
            if (!png.idat.empty()) Fail("PNG PLTE or tRNS follows the image data");
            if (chunk.type == kPLTE)
                ReadPalette(chunk.body, png);
            else
                ReadTransparency(chunk.body, png);
        } else if (IsCritical(chunk.type)) {
            Fail("PNG has an unknown critical chunk");
        }
    }
    if (png.idat.empty()) Fail("PNG has no image data");
    if (png.header.colorType == kPalette && !png.hasPalette) Fail("PNG palette image has no PLTE");
    return png;
}

// One sub-image of the file: the whole image, or one Adam7 pass.
struct Pass {
    // The first column and row the pass covers, and the steps from one of its pixels to the next.
    std::uint32_t x0, y0, dx, dy;
};

// The seven passes in file order; together they cover each pixel of an 8 by 8 tile once.
constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// Counts the positions start, start + step and so on that lie below size. For a size of 10 and a
// step of 8, start 0 gives 17 / 8 = 2 (columns 0 and 8) and start 4 gives 13 / 8 = 1 (column 4).
std::uint32_t PassExtent(std::uint32_t size, std::uint32_t start, std::uint32_t step) {
    return size > start ? (size - start + step - 1) / step : 0;
}

// Bytes of filtered image data (filter byte and samples of every row) that the header implies.
std::uint64_t FilteredBytes(const Header& h) {
    if (!h.interlaced) return std::uint64_t(h.height) * (h.Stride(h.width) + 1);
    std::uint64_t total = 0;
    for (const Pass& pass : kAdam7) {
        const std::uint32_t w = PassExtent(h.width, pass.x0, pass.dx);
        const std::uint32_t rows = PassExtent(h.height, pass.y0, pass.dy);
        // A pass without columns has no filter bytes either, though its row count may not be 0.
        // PassDecoder::Decode skips such passes in the same way, and the two must agree.
        if (w != 0) total += std::uint64_t(rows) * (h.Stride(w) + 1);
    }
    return total;
}

// Inflates the concatenated IDAT data, a row at a time.
class IdatInflater {
public:
    // Keeps a reference to the list of views, so the list must outlive this object.
    explicit IdatInflater(const std::vector<ByteView>& idat) : FIdat(idat) {
        if (inflateInit(&FStream) != Z_OK) Fail("zlib could not start");
    }
    ~IdatInflater() { inflateEnd(&FStream); }
    // A copy would share zlib's internal state, and inflateEnd would run on it twice.
    IdatInflater(const IdatInflater&) = delete;
    IdatInflater& operator=(const IdatInflater&) = delete;

    // Fills out completely or fails. One row may need several steps when its data is spread over
    // several IDAT chunks.
    void Read(std::uint8_t* out, std::size_t count) {
        FStream.next_out = out;
        FStream.avail_out = uInt(count);
        while (FStream.avail_out > 0) {
            if (FEnded) Fail("PNG image data ends early");
            Step();
        }
    }

    // The stream must end exactly after the image's rows.
    void Finish() {
        // After the last row zlib may still have the end of the stream and its checksum to read.
        // It gets one spare byte of room, and a byte written there shows that the stream holds
        // more than the image.
        std::uint8_t extra = 0;
        while (!FEnded) {
            FStream.next_out = &extra;
            FStream.avail_out = 1;
            Step();
            if (FStream.avail_out == 0) Fail("PNG has too much image data");
        }
    }

private:
    void Step() {
        // The next chunk is supplied once the last one is used up. Chunk borders may fall anywhere
        // in the stream, since zlib keeps its state between calls.
        if (FStream.avail_in == 0 && FNext < FIdat.size()) {
            FStream.next_in = const_cast<Bytef*>(FIdat[FNext].data);   // zlib does not write through it
            FStream.avail_in = FIdat[FNext].length;
            ++FNext;
        }
        const int result = inflate(&FStream, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            FEnded = true;
        } else if (result == Z_BUF_ERROR) {
            // No progress: fine after an empty IDAT, an error once all input is used up.
            if (FStream.avail_in != 0 || FNext == FIdat.size()) Fail("PNG image data ends early");
        } else if (result != Z_OK) {
            // Z_NEED_DICT ends here too, as no preset dictionary is supplied.
            Fail("PNG image data is corrupt");
        }
    }

    z_stream FStream{};
    const std::vector<ByteView>& FIdat;
    std::size_t FNext = 0;
    bool FEnded = false;
};

// ---- row filters, in place; prior is the previous row of the same pass, unfiltered (zeros for the first)

template <unsigned Bpp>
void UnfilterSub(std::uint8_t* row, std::size_t n) {
    // The first pixel has no left neighbour and stays as it is. The loop must run from left to
    // right, because row[i - Bpp] has to be unfiltered already. Sums wrap at 256: 200 + 100 gives
    // 44.
    for (std::size_t i = Bpp; i < n; ++i) row[i] = std::uint8_t(row[i] + row[i - Bpp]);
}

void UnfilterUp(std::uint8_t* row, const std::uint8_t* prior, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) row[i] = std::uint8_t(row[i] + prior[i]);
}

template <unsigned Bpp>
void UnfilterAverage(std::uint8_t* row, const std::uint8_t* prior, std::size_t n) {
    // For the first pixel the left neighbour counts as 0, which leaves half of the byte above.
    for (std::size_t i = 0; i < Bpp && i < n; ++i) row[i] = std::uint8_t(row[i] + (prior[i] >> 1));
    // The two neighbours are added as int, so the sum keeps its ninth bit: 200 and 101 average to
    // 150.
    for (std::size_t i = Bpp; i < n; ++i) row[i] = std::uint8_t(row[i] + ((row[i - Bpp] + prior[i]) >> 1));
}

// Picks whichever of a (left), b (above) and c (above left) is nearest to a + b - c. The distances
// reduce to |b - c|, |a - c| and |a + b - 2c|. With a = 10, b = 20, c = 12 the estimate is 18 and
// the distances are 8, 2 and 6, so b is chosen.
inline unsigned PaethPredictor(int a, int b, int c) {
    int pa = b - c, pb = a - c, pc = pa + pb;
    pa = pa < 0 ? -pa : pa;
    pb = pb < 0 ? -pb : pb;
    pc = pc < 0 ? -pc : pc;
    // Ties go to a, then b: keep each choice with its distance and replace only on a strictly smaller one.
    if (pb < pa) {
        pa = pb;
        a = b;
    }
    return unsigned(pc < pa ? c : a);
}

template <unsigned Bpp>
void UnfilterPaeth(std::uint8_t* row, const std::uint8_t* prior, std::size_t n) {
    // With left and above left both 0 the predictor comes out as the byte above, so it is added
    // directly.
    for (std::size_t i = 0; i < Bpp && i < n; ++i) row[i] = std::uint8_t(row[i] + prior[i]);
    for (std::size_t i = Bpp; i < n; ++i)
        row[i] = std::uint8_t(row[i] + PaethPredictor(row[i - Bpp], prior[i], prior[i - Bpp]));
}

// The filter number is the row's first byte and comes straight from the file, so an unknown one
// fails here. Filter 0 leaves the row unchanged.
template <unsigned Bpp>
void UnfilterWith(unsigned filter, std::uint8_t* row, const std::uint8_t* prior, std::size_t n) {
    switch (filter) {
    case 0: return;
    case 1: return UnfilterSub<Bpp>(row, n);
    case 2: return UnfilterUp(row, prior, n);
    case 3: return UnfilterAverage<Bpp>(row, prior, n);
    case 4: return UnfilterPaeth<Bpp>(row, prior, n);
    default: Fail("PNG row filter is invalid");
    }
}

// Turns the run-time pixel size into a template argument, which makes the filter distance a
// constant in the inner loops. The permitted formats give 1, 2, 3, 4, 6 or 8 bytes; the default is
// the 8 of 16-bit RGBA.
void UnfilterRow(unsigned filter, unsigned bpp, std::uint8_t* row, const std::uint8_t* prior, std::size_t n) {
    switch (bpp) {
    case 1: return UnfilterWith<1>(filter, row, prior, n);
    case 2: return UnfilterWith<2>(filter, row, prior, n);
    case 3: return UnfilterWith<3>(filter, row, prior, n);
    case 4: return UnfilterWith<4>(filter, row, prior, n);
    case 6: return UnfilterWith<6>(filter, row, prior, n);
    default: return UnfilterWith<8>(filter, row, prior, n);
    }
}

// ---- samples of one unfiltered row to RGBA; dst holds width * 4 bytes

using RowConverter = void (*)(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t width, const Transparency& t);

inline void PutPixel(std::uint8_t* dst, unsigned r, unsigned g, unsigned b, unsigned a) {
    dst[0] = std::uint8_t(r);
    dst[1] = std::uint8_t(g);
    dst[2] = std::uint8_t(b);
    dst[3] = std::uint8_t(a);
}

// Reads a sample of 1, 2 or 4 bits; the leftmost pixel sits in the highest bits. At depth 2, x = 5
// lies in byte 1 with a shift of 8 - 2 - 2 = 4.
template <unsigned Depth>
unsigned PackedSample(const std::uint8_t* src, std::uint32_t x) {
    constexpr unsigned kPerByte = 8 / Depth;
    const unsigned shift = 8 - Depth - (x % kPerByte) * Depth;
    return (src[x / kPerByte] >> shift) & ((1u << Depth) - 1);
}

template <unsigned Depth>
void GreyLowToRgba(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t width, const Transparency& t) {
    // Stretches the largest sample to 255: the factor is 255, 85 or 17 for 1, 2 or 4 bits, with no
    // remainder. At depth 2 a sample of 2 becomes 170.
    constexpr unsigned kScale = 255 / ((1u << Depth) - 1);
    for (std::uint32_t x = 0; x < width; ++x, dst += 4) {
        const unsigned v = PackedSample<Depth>(src, x);
        const unsigned g = v * kScale;
        // The key is compared with v, the stored sample, and not with the scaled grey.
        PutPixel(dst, g, g, g, int(v) == t.greyKey ? 0 : 255);
    }
}

void Grey8ToRgba(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t width, const Transparency& t) {
    for (std::uint32_t x = 0; x < width; ++x, dst += 4) {
        const unsigned g = src[x];
        PutPixel(dst, g, g, g, int(g) == t.greyKey ? 0 : 255);
    }
}

void Grey16ToRgba(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t width, const Transparency& t) {
    for (std::uint32_t x = 0; x < width; ++x, src += 2, dst += 4) {
        // The high byte is kept as the 8-bit value, but the key is compared with all 16 bits:
        // 0x1234 and 0x1235 both show as 0x12, and a key of 0x1234 makes just the first
        // transparent.
        const unsigned g = src[0];
        PutPixel(dst, g, g, g, int(ReadU16(src)) == t.greyKey ? 0 : 255);
    }
}

void Rgb8ToRgba(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t width, const Transparency& t) {
    for (std::uint32_t x = 0; x < width; ++x, src += 3, dst += 4) {
        // Without a tRNS the keys are -1, which no byte equals, so the pixels stay opaque.
        const bool key = src[0] == t.redKey && src[1] == t.greenKey && src[2] == t.blueKey;
        PutPixel(dst, src[0], src[1], src[2], key ? 0 : 255);
    }
}

void Rgb16ToRgba(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t width, const Transparency& t) {
    for (std::uint32_t x = 0; x < width; ++x, src += 6, dst += 4) {
        const bool key = int(ReadU16(src)) == t.redKey && int(ReadU16(src + 2)) == t.greenKey &&
                         int(ReadU16(src + 4)) == t.blueKey;
        PutPixel(dst, src[0], src[2], src[4], key ? 0 : 255);
    }
}

template <unsigned Depth>
void PaletteToRgba(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t width, const Transparency& t) {
    for (std::uint32_t x = 0; x < width; ++x, dst += 4) {
        // An index has at most 8 bits and the table has 256 entries, so a lookup stays inside it
        // even when PLTE was shorter.
        const unsigned index = Depth == 8 ? src[x] : PackedSample<Depth>(src, x);
        std::memcpy(dst, &t.palette[index * 4], 4);
    }
}

void GreyAlpha8ToRgba(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t width, const Transparency&) {
    for (std::uint32_t x = 0; x < width; ++x, src += 2, dst += 4) PutPixel(dst, src[0], src[0], src[0], src[1]);
}

void GreyAlpha16ToRgba(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t width, const Transparency&) {
    // Bytes 0 and 2 are the high bytes of the grey and alpha samples.
    for (std::uint32_t x = 0; x < width; ++x, src += 4, dst += 4) PutPixel(dst, src[0], src[0], src[0], src[2]);
}

void Rgba8ToRgba(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t width, const Transparency&) {
    std::memcpy(dst, src, std::size_t(width) * 4);
}

void Rgba16ToRgba(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t width, const Transparency&) {
    for (std::uint32_t x = 0; x < width; ++x, src += 8, dst += 4) PutPixel(dst, src[0], src[2], src[4], src[6]);
}

// Chosen once per image so that the row loop needs no test of the format. The default cases rely
// on ParseHeader having admitted only permitted pairs of colour type and depth.
RowConverter ConverterFor(const Header& h) {
    const bool wide = h.bitDepth == 16;
    switch (h.colorType) {
    case kGrey:
        switch (h.bitDepth) {
        case 1: return GreyLowToRgba<1>;
        case 2: return GreyLowToRgba<2>;
        case 4: return GreyLowToRgba<4>;
        case 8: return Grey8ToRgba;
        default: return Grey16ToRgba;
        }
    case kPalette:
        switch (h.bitDepth) {
        case 1: return PaletteToRgba<1>;
        case 2: return PaletteToRgba<2>;
        case 4: return PaletteToRgba<4>;
        default: return PaletteToRgba<8>;
        }
    case kRgb: return wide ? Rgb16ToRgba : Rgb8ToRgba;
    case kGreyAlpha: return wide ? GreyAlpha16ToRgba : GreyAlpha8ToRgba;
    default: return wide ? Rgba16ToRgba : Rgba8ToRgba;
    }
}

// Reads, unfilters and converts the rows of one pass. The target gives the address for
// each converted row (Row) and then places it (Place).
class PassDecoder {
public:
    PassDecoder(const ParsedPng& png, IdatInflater& inflater)
        : FPng(png), FInflater(inflater), FConvert(ConverterFor(png.header)) {
        // Sized for the full width plus the filter byte; the passes of an interlaced image are at
        // most that wide, so they share these buffers.
        const std::size_t stride = std::size_t(png.header.Stride(png.header.width));
        FCurrent.resize(stride + 1);
        FPrior.resize(stride + 1);
    }

    template <typename Target>
    void Decode(std::uint32_t width, std::uint32_t rows, const Target& target) {
        if (width == 0 || rows == 0) return;   // an empty pass has no bytes at all, not even filter bytes
        const std::size_t stride = std::size_t(FPng.header.Stride(width));
        const unsigned bpp = FPng.header.FilterBytes();
        // The filters treat the row above a pass's first row as zeros. This must be done for each
        // pass, or the last row of the pass before would be used.
        std::fill(FPrior.begin(), FPrior.begin() + std::ptrdiff_t(stride) + 1, std::uint8_t(0));
        for (std::uint32_t y = 0; y < rows; ++y) {
            FInflater.Read(FCurrent.data(), stride + 1);
            UnfilterRow(FCurrent[0], bpp, FCurrent.data() + 1, FPrior.data() + 1, stride);
            std::uint8_t* out = target.Row(y);
            FConvert(FCurrent.data() + 1, out, width, FPng.colours);
            target.Place(y, out);
            // The unfiltered row becomes the prior row of the next one without a copy; the old
            // prior buffer is then overwritten by the next Read.
            FCurrent.swap(FPrior);
        }
    }

private:
    const ParsedPng& FPng;
    IdatInflater& FInflater;
    RowConverter FConvert;
    std::vector<std::uint8_t> FCurrent;   // filter byte, then the row's samples
    std::vector<std::uint8_t> FPrior;
};

// Rows of a plain image are converted straight into the output.
struct WholeImageTarget {
    std::uint8_t* rgba;
    std::size_t rowBytes;
    std::uint8_t* Row(std::uint32_t y) const { return rgba + y * rowBytes; }
    void Place(std::uint32_t, const std::uint8_t*) const {}
};

// Rows of an Adam7 pass are converted into a scratch row, then spread over the output.
struct Adam7PassTarget {
    std::uint8_t* rgba;
    std::size_t rowBytes;
    Pass pass;
    std::uint32_t width;
    std::uint8_t* scratch;
    std::uint8_t* Row(std::uint32_t) const { return scratch; }
    void Place(std::uint32_t y, const std::uint8_t* row) const {
        // Maps row y of the pass to its place in the image. For the pass {4, 0, 8, 8}, row 1 lands
        // in image row 8, its first pixel at byte 16 and the next 32 bytes further on.
        std::uint8_t* out = rgba + (std::size_t(pass.y0) + std::size_t(y) * pass.dy) * rowBytes + std::size_t(pass.x0) * 4;
        const std::size_t step = std::size_t(pass.dx) * 4;
        for (std::uint32_t x = 0; x < width; ++x, out += step, row += 4) std::memcpy(out, row, 4);
    }
};

}  // namespace

PngDecoded DecodePng(const std::uint8_t* data, std::size_t size) {
    const ParsedPng png = ParseChunks(data, size);
    const Header& h = png.header;
    // A few bytes of compressed data cannot hold a large image: refuse before allocating for it.
    if (FilteredBytes(h) > (png.idatBytes + 1) * kMaxInflateRatio) Fail("PNG image data ends early");

    PngDecoded image;
    image.width = h.width;
    image.height = h.height;
    // Tells that the format carries transparency, not that some pixel uses it: a tRNS key that
    // matches no pixel still sets it.
    image.hasAlpha = h.colorType == kGreyAlpha || h.colorType == kRgba || png.hasTrns;
    const std::size_t rowBytes = std::size_t(h.width) * 4;
    image.rgba.resize(rowBytes * h.height);

    IdatInflater inflater(png.idat);
    PassDecoder decoder(png, inflater);
    if (!h.interlaced) {
        decoder.Decode(h.width, h.height, WholeImageTarget{image.rgba.data(), rowBytes});
    } else {
        // One full image row is enough, as a pass is at most that wide and its row is spread out
        // before the next is converted.
        std::vector<std::uint8_t> scratch(rowBytes);
        for (const Pass& pass : kAdam7) {
            const std::uint32_t w = PassExtent(h.width, pass.x0, pass.dx);
            const std::uint32_t rows = PassExtent(h.height, pass.y0, pass.dy);
            decoder.Decode(w, rows, Adam7PassTarget{image.rgba.data(), rowBytes, pass, w, scratch.data()});
        }
    }
    // Must follow the last row. Until the stream's end is reached, surplus data and a wrong
    // checksum would go unnoticed.
    inflater.Finish();
    return image;
}

// Swaps red and blue and keeps green and alpha. The rows must be separate memory: bgra[0] is
// written before rgba[0] is read, so converting in place would lose the red value.
void RgbaRowToBgra(const std::uint8_t* rgba, std::uint8_t* bgra, std::uint32_t width) {
    for (std::uint32_t x = 0; x < width; ++x, rgba += 4, bgra += 4) {
        bgra[0] = rgba[2];
        bgra[1] = rgba[1];
        bgra[2] = rgba[0];
        bgra[3] = rgba[3];
    }
}
