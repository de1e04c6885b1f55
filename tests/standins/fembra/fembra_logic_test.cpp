/*
 * Runs the PNG reader on files in memory and checks the record it fills and how it fails.
 * ReadPngInto pulls the file through a callback, decodes it and sets size, colour type and rows;
 * ReleaseRecord frees them and zeroes the record. The expected pixels come from the same generated
 * image that was encoded, so the tests need no files on disk. Several callbacks misbehave on
 * purpose, each in one way, to show that a failure gives 0 and a zeroed record.
 */
#include "fembra_logic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "PngTestWriter.h"

using pngtest::Bytes;
using pngtest::TestImage;

namespace {

// A file in memory, read as the program's stream reads: whole pieces, then a short one.
struct MemoryFile {
    const Bytes* bytes;
    std::size_t at = 0;
    // Counts the reads, so that a test can tell how the file was split into pieces.
    int calls = 0;
};

std::int32_t FEMBRA_CALL ReadMemory(void* user, void* buffer, std::int32_t count) {
    auto* file = static_cast<MemoryFile*>(user);
    ++file->calls;
    const std::size_t n = std::min(std::size_t(count), file->bytes->size() - file->at);
    std::memcpy(buffer, file->bytes->data() + file->at, n);
    file->at += n;
    return std::int32_t(n);
}

std::int32_t FEMBRA_CALL ReadFails(void*, void*, std::int32_t) { return -1; }
// Claims one byte more than the buffer holds without writing any; a reader that believed the count
// would go past its own buffer.
std::int32_t FEMBRA_CALL ReadTooMuch(void*, void*, std::int32_t count) { return count + 1; }
// Always fills the whole request, so no short read ever marks the end and only the size limit can
// stop the reading.
std::int32_t FEMBRA_CALL ReadEndlessly(void*, void* buffer, std::int32_t count) {
    std::memset(buffer, 0x89, std::size_t(count));
    return count;
}
// The exception must be caught inside ReadPngInto, since the test calls it with no handler and
// expects a plain 0.
std::int32_t FEMBRA_CALL ReadThrows(void*, void*, std::int32_t) { throw std::runtime_error("stream error"); }

bool IsZeroed(const PngData& d) {
    return d.width == 0 && d.height == 0 && d.bitDepth == 0 && d.colorType == 0 && !d.image && !d.rows;
}

// Numbers that are not zero, so a failure that leaves the record alone is told apart from one that
// clears it. The pointers are null because there is nothing here to free.
PngData Filled() { return PngData{1, 2, 3, 4, nullptr, nullptr}; }

// The record's rows, byte for byte.
Bytes RecordPixels(const PngData& d) {
    // Colour type 6 has four bytes a pixel; the only other type a record is expected to have is 2,
    // with three.
    const std::size_t bytesPerPixel = d.colorType == 6 ? 4 : 3;
    Bytes out;
    for (std::uint32_t y = 0; y < d.height; ++y) out.insert(out.end(), d.rows[y], d.rows[y] + d.width * bytesPerPixel);
    return out;
}

// Keeps the first three bytes of each four. The length must be a multiple of four, or the last
// step would read past the end.
Bytes WithoutAlpha(const Bytes& rgba) {
    Bytes rgb;
    for (std::size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), rgba.begin() + std::ptrdiff_t(i), rgba.begin() + std::ptrdiff_t(i) + 3);
    return rgb;
}

struct RecordCase {
    const char* what;
    std::uint8_t colorType;
    std::uint8_t bitDepth;
    Bytes trns;
    // The record's colour type, not the file's: 6 when the file has an alpha channel or a tRNS
    // chunk, otherwise 2.
    std::uint32_t wantColorType;
};

// A tRNS chunk is enough to get alpha, so grey 1, colour 16 and palette 8 with one become type 6,
// while the same kinds of image without it stay at 2. The 16 bit cases also show that samples are
// brought down to one byte.
const RecordCase kRecordCases[] = {
    {"grey 8", 0, 8, {}, 2},
    {"grey 1 with tRNS", 0, 1, {0, 1}, 6},
    {"grey 16", 0, 16, {}, 2},
    {"colour 8", 2, 8, {}, 2},
    {"colour 16 with a colour key", 2, 16, {0, 1, 0, 2, 0, 3}, 6},
    {"palette 4", 3, 4, {}, 2},
    {"palette 8 with tRNS", 3, 8, {0, 128, 255}, 6},
    {"grey with alpha 8", 4, 8, {}, 6},
    {"grey with alpha 16", 4, 16, {}, 6},
    {"colour with alpha 8", 6, 8, {}, 6},
    {"colour with alpha 16", 6, 16, {}, 6},
};

TEST(FembraRecord, AlphaGivesFourBytesAPixelElseThree) {
    std::uint32_t seed = 1;
    for (const RecordCase& c : kRecordCases) {
        TestImage image = pngtest::RandomImage(7, 5, c.colorType, c.bitDepth, seed++);
        // Has to be set before both the encoding and the expected pixels, since both are made from
        // this image.
        image.trns = c.trns;
        const Bytes png = pngtest::EncodePng(image);
        MemoryFile file{&png};
        PngData data{};
        ASSERT_EQ(fembra::ReadPngInto(&data, ReadMemory, &file), 1) << c.what;
        EXPECT_EQ(data.width, 7u) << c.what;
        EXPECT_EQ(data.height, 5u) << c.what;
        EXPECT_EQ(data.colorType, c.wantColorType) << c.what;
        const Bytes rgba = pngtest::ExpectedRgba(image);
        EXPECT_EQ(RecordPixels(data), c.wantColorType == 6 ? rgba : WithoutAlpha(rgba)) << c.what;
        fembra::ReleaseRecord(&data);
        EXPECT_TRUE(IsZeroed(data)) << c.what;
    }
}

TEST(FembraRecord, RowsAreSeparateAndTopDown) {
    TestImage image = pngtest::RandomImage(3, 2, 2, 8, 50);
    // Three pixels of three bytes make nine a row, so the first row holds 1 to 9 and the second 10
    // to 18; swapped or shifted rows would show at once.
    image.samples = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    const Bytes png = pngtest::EncodePng(image);
    MemoryFile file{&png};
    PngData data{};
    ASSERT_EQ(fembra::ReadPngInto(&data, ReadMemory, &file), 1);
    EXPECT_EQ(Bytes(data.rows[0], data.rows[0] + 9), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(Bytes(data.rows[1], data.rows[1] + 9), (Bytes{10, 11, 12, 13, 14, 15, 16, 17, 18}));
    fembra::ReleaseRecord(&data);
}

TEST(FembraRecord, FreeingTwiceOrAnEmptyRecordIsHarmless) {
    const Bytes png = pngtest::EncodePng(pngtest::RandomImage(4, 4, 6, 8, 51));
    MemoryFile file{&png};
    PngData data{};
    ASSERT_EQ(fembra::ReadPngInto(&data, ReadMemory, &file), 1);
    fembra::ReleaseRecord(&data);
    fembra::ReleaseRecord(&data);
    PngData empty{};
    fembra::ReleaseRecord(&empty);
    fembra::ReleaseRecord(nullptr);
    EXPECT_TRUE(IsZeroed(data));
}

// A file larger than one read piece arrives in several calls and decodes whole.
TEST(FembraInput, LargeFileIsReadInPiecesUntilTheShortRead) {
    const TestImage image = pngtest::RandomImage(300, 300, 6, 16, 52);
    const Bytes png = pngtest::EncodePng(image);
    // Random samples hardly compress, which makes the file large; without this check a smaller
    // file could pass in a single read and prove nothing.
    ASSERT_GT(png.size(), 2 * fembra::kReadPiece);
    MemoryFile file{&png};
    PngData data{};
    ASSERT_EQ(fembra::ReadPngInto(&data, ReadMemory, &file), 1);
    // The whole pieces and one last short read. With pieces of 10 bytes, 25 bytes take 2 + 1 = 3
    // calls, and 20 bytes also take 3, the last one returning 0.
    EXPECT_EQ(file.calls, int(png.size() / fembra::kReadPiece) + 1);
    EXPECT_EQ(RecordPixels(data), pngtest::ExpectedRgba(image));
    fembra::ReleaseRecord(&data);
}

// Must stay above kCut, which is built from it: these constants are initialised in the order they
// are written.
const Bytes kGood = pngtest::EncodePng(pngtest::RandomImage(5, 5, 2, 8, 53));
const Bytes kNotPng(100, 'x');
// The closing IEND chunk takes 12 bytes, so leaving out 20 also damages the chunk before it.
const Bytes kCut(kGood.begin(), kGood.end() - 20);

// Every failure returns 0 and leaves the record zeroed; the sanitizers find anything left allocated.
TEST(FembraInput, FailuresReturnZeroAndLeaveNothing) {
    struct Case {
        const char* what;
        const Bytes* file;
        PngReadCallback read;
        // The most bytes ReadPngInto may take. The endless stream gets three pieces, so it is
        // stopped soon instead of at the full maximum.
        std::size_t limit;
    };
    const Case cases[] = {
        {"not a PNG", &kNotPng, ReadMemory, fembra::kMaxInputBytes},
        {"a cut PNG", &kCut, ReadMemory, fembra::kMaxInputBytes},
        {"a file past the size limit", &kGood, ReadMemory, kGood.size() - 1},
        {"a read that fails", &kGood, ReadFails, fembra::kMaxInputBytes},
        {"a read of more than asked", &kGood, ReadTooMuch, fembra::kMaxInputBytes},
        {"a stream that never ends", &kGood, ReadEndlessly, 3 * fembra::kReadPiece},
        {"a read that throws", &kGood, ReadThrows, fembra::kMaxInputBytes},
        {"no callback", &kGood, nullptr, fembra::kMaxInputBytes},
    };
    for (const Case& c : cases) {
        MemoryFile file{c.file};
        PngData data = Filled();
        EXPECT_EQ(fembra::ReadPngInto(&data, c.read, &file, c.limit), 0) << c.what;
        EXPECT_TRUE(IsZeroed(data)) << c.what;
    }
    // With no record to fill or clear, the answer is still 0.
    MemoryFile file{&kGood};
    EXPECT_EQ(fembra::ReadPngInto(nullptr, ReadMemory, &file), 0);
}

// The other side of the size limit case above: one byte less is refused, the exact size is
// allowed.
TEST(FembraInput, FileOfExactlyTheLimitIsAccepted) {
    MemoryFile file{&kGood};
    PngData data{};
    EXPECT_EQ(fembra::ReadPngInto(&data, ReadMemory, &file, kGood.size()), 1);
    fembra::ReleaseRecord(&data);
}

}  // namespace
