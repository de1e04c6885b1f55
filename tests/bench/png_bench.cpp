// Decoding speed of our PNG reader against libpng, on images made here with libpng:
// a photo-like RGBA gradient with noise, a palette image and an interlaced RGB image.
// Both decoders produce 8-bit RGBA rows. Prints the times and the ratio ours / libpng.
// An image that cannot be made or decoded, or that our reader decodes to other pixels
// than libpng, ends it at once with status 1, named on stderr.

#include <png.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "PngImage_logic.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The fastest of these runs counts, since other load on the machine can only add time to a run.
constexpr int kRepetitions = 9;
// Only printed in the heading: a ratio above it does not change the exit status.
constexpr double kTargetRatio = 1.5;

struct SourceImage {
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
    int colorType;            // PNG_COLOR_TYPE_*
    bool interlaced;
    Bytes samples;            // 8-bit samples, rows top-down, as the colour type stores them
    // Filled for the palette image only; Encode writes a palette chunk just when this is not
    // empty.
    std::vector<png_color> palette;
};

// A linear congruential generator that relies on unsigned wrap-around. It returns the top byte, 0
// to 255, because the low bits of such a generator repeat after short periods.
std::uint32_t NextNoise(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 24;
}

// Limits before converting, as a double outside the range of the byte type has no defined
// conversion: -4 gives 0, 259 gives 255. Fractions are cut off, not rounded.
std::uint8_t Clamp(double v) { return std::uint8_t(std::clamp(v, 0.0, 255.0)); }

// Smooth colour fields with a little noise, as in a photograph or a rendered skin.
SourceImage PhotoLike(const char* name, std::uint32_t size, int colorType, bool interlaced) {
    // Any colour type but RGBA is laid out as three channels, so pass only RGB or RGBA.
    const unsigned channels = colorType == PNG_COLOR_TYPE_RGBA ? 4 : 3;
    SourceImage image{name, size, size, colorType, interlaced, {}, {}};
    image.samples.resize(std::size_t(size) * size * channels);
    // A fixed seed gives the same pixels, and so the same work, each time the benchmark runs.
    std::uint32_t noise = 12345;
    std::uint8_t* p = image.samples.data();
    for (std::uint32_t y = 0; y < size; ++y) {
        for (std::uint32_t x = 0; x < size; ++x, p += channels) {
            const double u = double(x) / size, v = double(y) / size;
            // From -4 to 4, and shared by the three colours of a pixel, so the noise changes
            // brightness more than hue. Alpha gets none.
            const int n = int(NextNoise(noise) % 9) - 4;
            p[0] = Clamp(255 * u + n);
            p[1] = Clamp(128 + 100 * std::sin(6 * v + 3 * u) + n);
            p[2] = Clamp(255 * (1 - v) * (0.5 + 0.5 * std::cos(9 * u)) + n);
            // The factor runs from 0.2 to 1.0, so alpha stays between about 51 and 255.
            if (channels == 4) p[3] = Clamp(255 * (0.6 + 0.4 * std::sin(4 * u + 5 * v)));
        }
    }
    return image;
}

// Flat areas and bands of a 200-colour palette.
SourceImage PaletteImage(std::uint32_t size) {
    SourceImage image{"palette 8-bit", size, size, PNG_COLOR_TYPE_PALETTE, false, {}, {}};
    for (int i = 0; i < 200; ++i)
        image.palette.push_back({std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t((i * 7) & 255)});
    image.samples.resize(std::size_t(size) * size);
    std::uint32_t noise = 777;
    // Integer division makes tiles 16 wide and 24 high, and about one pixel in 32 takes the next
    // index. At x = 40, y = 50 the index is (2 + 2) * 13 = 52, or 53 with noise. The remainder
    // keeps it within the 200 palette entries.
    for (std::uint32_t y = 0; y < size; ++y)
        for (std::uint32_t x = 0; x < size; ++x)
            image.samples[std::size_t(y) * size + x] =
                std::uint8_t(((x / 16 + y / 24) * 13 + (NextNoise(noise) < 8 ? 1 : 0)) % 200);
    return image;
}

void AppendToBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Has to be passed although there is nothing to flush: given null, libpng would use its default,
// which treats the I/O pointer as a FILE.
void NoFlush(png_structp) {}

// libpng's own writer, with its default filter choice and compression level 6.
bool Encode(const SourceImage& image, Bytes& out, std::vector<png_bytep>& rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Covers a failure of either creation call; destroying a null png does nothing.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // With no error handler given, a libpng error jumps back here, so this must precede the calls
    // below. Such a jump runs no destructors: keep objects that own memory, such as the row table,
    // in the caller.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, AppendToBytes, NoFlush);
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, image.width, image.height, 8, image.colorType,
                 image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!image.palette.empty())
        png_set_PLTE(png, info, image.palette.data(), int(image.palette.size()));
    // Rows have no padding, so this is 4096 for the RGBA image, 3072 for RGB and 1024 for the
    // palette one.
    const std::size_t rowBytes = image.samples.size() / image.height;
    for (std::uint32_t y = 0; y < image.height; ++y)
        rows[y] = const_cast<png_bytep>(image.samples.data() + y * rowBytes);
    png_set_rows(png, info, rows.data());
    // Writes header, palette, all rows and the end chunk, with every Adam7 pass if interlaced; it
    // takes the rows set just before.
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

struct MemoryInput {
    const Bytes* data;
    std::size_t at;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* in = static_cast<MemoryInput*>(png_get_io_ptr(png));
    // The position never exceeds the size, so the subtraction cannot wrap. png_error does not
    // return: it jumps to the setjmp in LibpngDecode.
    if (length > in->data->size() - in->at) png_error(png, "read past the end");
    std::memcpy(out, in->data->data() + in->at, length);
    in->at += length;
}

// libpng to 8-bit RGBA: the same result our reader gives.
bool LibpngDecode(const Bytes& file, Bytes& rgba, std::vector<png_bytep>& rows) {
    MemoryInput input{&file, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &input, ReadFromMemory);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // Adds opaque alpha only where the image has none after the expansion; the RGBA image keeps
    // its own.
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Must follow the transformations above, so that libpng's row layout is the RGBA one the
    // buffer is sized for.
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // Sized before the row pointers are taken, as a reallocation would leave them dangling.
    rgba.resize(std::size_t(width) * height * 4);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = rgba.data() + std::size_t(y) * width * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

int Failed(const char* image, const std::string& what) {
    std::fprintf(stderr, "png_bench: %s: %s\n", image, what.c_str());
    return 1;
}

}  // namespace

int main() {
    const SourceImage images[] = {
        PhotoLike("RGBA photo-like", 1024, PNG_COLOR_TYPE_RGBA, false),
        PaletteImage(1024),
        PhotoLike("RGB interlaced", 1024, PNG_COLOR_TYPE_RGB, true),
    };
    std::printf("PNG decode, best of %d runs (ms)   ours   libpng   ours/libpng (target <= %.1f)\n", kRepetitions,
                kTargetRatio);
    for (const SourceImage& image : images) {
        Bytes file;
        std::vector<png_bytep> rows(image.height);
        if (!Encode(image, file, rows)) return Failed(image.name, "libpng could not encode it");
        Bytes reference;
        // Larger than any real time, so the first run always replaces it.
        double ours = 1e300, theirs = 1e300;
        for (int run = 0; run < kRepetitions; ++run) {
            auto start = std::chrono::steady_clock::now();
            PngDecoded decoded;
            try {
                decoded = DecodePng(file.data(), file.size());
            } catch (const std::exception& error) {
                return Failed(image.name, std::string("our reader could not decode it: ") + error.what());
            }
            ours = std::min(ours, Milliseconds(std::chrono::steady_clock::now() - start));

            start = std::chrono::steady_clock::now();
            if (!LibpngDecode(file, reference, rows)) return Failed(image.name, "libpng could not decode it");
            theirs = std::min(theirs, Milliseconds(std::chrono::steady_clock::now() - start));
            // Compared in every repetition, but after both times are taken, so it adds to neither.
            if (decoded.rgba != reference) return Failed(image.name, "our reader's pixels differ from libpng's");
        }
        std::printf("%-24s %6zu KiB   %6.2f   %6.2f   %5.2f\n", image.name, file.size() / 1024, ours, theirs,
                    ours / theirs);
    }
    return 0;
}
