// The built fembra.dll, loaded and called as the program does: by full path, entry
// points by name, a __stdcall read callback over the file's bytes.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "PngData.h"
#include "PngTestWriter.h"
#include "SimTestSupport.h"

using pngtest::Bytes;

namespace {

// The stream handed to the callback: bytes it does not own, which must outlive it, and the
// position of the next read.
struct MemoryFile {
    const Bytes* bytes;
    std::size_t at = 0;
};

// Copies what is asked or what is left, whichever is less, and moves on. Ten bytes read in pieces
// of eight give 8, then 2, then 0 from there on.
std::int32_t __stdcall ReadMemory(void* user, void* buffer, std::int32_t count) {
    auto* file = static_cast<MemoryFile*>(user);
    const std::size_t n = std::min(std::size_t(count), file->bytes->size() - file->at);
    std::memcpy(buffer, file->bytes->data() + file->at, n);
    file->at += n;
    return std::int32_t(n);
}

class FembraDll : public ::testing::Test {
protected:
    void SetUp() override {
        FModule.reset(LoadLibraryW(simtest::BesideThisProgram(L"fembra.dll").c_str()));
        ASSERT_NE(FModule, nullptr);
        FReadPng = simtest::EntryPoint<ReadPngExFn>(FModule.get(), "ReadPngEx");
        FFreePng = simtest::EntryPoint<FreePngDataFn>(FModule.get(), "FreePngData");
        ASSERT_NE(FReadPng, nullptr);
        ASSERT_NE(FFreePng, nullptr);
    }

    // Each call starts a new stream at the first byte. The stream lives on this stack frame, which
    // is enough because the callback is needed only while FReadPng runs.
    int Read(const Bytes& png, PngData& data) {
        MemoryFile file{&png};
        return FReadPng(&data, ReadMemory, &file);
    }

    simtest::ModuleHandle FModule;
    ReadPngExFn FReadPng = nullptr;
    FreePngDataFn FFreePng = nullptr;
};

TEST_F(FembraDll, ExportsTheFourEntryPointsAndTheUnusedTwoFail) {
    EXPECT_NE(GetProcAddress(FModule.get(), "AllocatePngData"), nullptr);
    EXPECT_NE(GetProcAddress(FModule.get(), "WritePngEx"), nullptr);
    PngData data{};
    // Neither call gets anything it could work with beyond an empty record; all that is asked is
    // that both answer 0.
    EXPECT_EQ(simtest::EntryPoint<WritePngExFn>(FModule.get(), "WritePngEx")(&data, nullptr, nullptr), 0);
    EXPECT_EQ(simtest::EntryPoint<AllocatePngDataFn>(FModule.get(), "AllocatePngData")(&data, 4, 4, 6), 0);
}

TEST_F(FembraDll, OpaqueImageComesAsRgbRows) {
    // Five by three pixels of colour type 3, a palette image, so type 2 in the record shows that
    // the palette was resolved into colours.
    const pngtest::TestImage image = pngtest::RandomImage(5, 3, 3, 8, 1);
    PngData data{};
    ASSERT_NE(Read(pngtest::EncodePng(image), data), 0);
    EXPECT_EQ(data.width, 5u);
    EXPECT_EQ(data.height, 3u);
    EXPECT_EQ(data.colorType, 2u);
    const Bytes rgba = pngtest::ExpectedRgba(image);
    // The expected pixels have four bytes and the rows three, so the alpha is skipped. Pixel x=2,
    // y=1 is at byte 6 of its row and at byte (5+2)*4 = 28 of the expected data.
    for (std::uint32_t y = 0; y < 3; ++y)
        for (std::uint32_t x = 0; x < 5; ++x)
            EXPECT_EQ(0, std::memcmp(data.rows[y] + x * 3, &rgba[(y * 5 + x) * 4], 3)) << x << ", " << y;
    FFreePng(&data);
    // The release clears the record as well as the memory, which is what lets it be called again.
    EXPECT_EQ(data.rows, nullptr);
}

TEST_F(FembraDll, ImageWithAlphaComesAsRgbaRows) {
    pngtest::TestImage image = pngtest::RandomImage(4, 6, 4, 8, 2);   // grey with alpha
    PngData data{};
    ASSERT_NE(Read(pngtest::EncodePng(image, {true}), data), 0);
    EXPECT_EQ(data.colorType, 6u);
    const Bytes rgba = pngtest::ExpectedRgba(image);
    // Four pixels of four bytes make the 16 bytes of a row, so here the alpha is compared too.
    for (std::uint32_t y = 0; y < 6; ++y)
        EXPECT_EQ(Bytes(data.rows[y], data.rows[y] + 16), Bytes(&rgba[y * 16], &rgba[y * 16] + 16)) << "row " << y;
    FFreePng(&data);
    FFreePng(&data);   // a second release finds nothing to free
}

TEST_F(FembraDll, UndecodableInputReturnsZero) {
    Bytes png = pngtest::EncodePng(pngtest::RandomImage(4, 4, 2, 8, 3));
    png[png.size() - 30] ^= 0xFF;   // inside the image data: the CRC no longer matches
    PngData data{};
    EXPECT_EQ(Read(png, data), 0);
    // The failure must leave no rows behind, since the caller has nothing to release after a 0.
    EXPECT_EQ(data.rows, nullptr);
    // Three bytes are shorter than the eight of a PNG signature, so the input ends before it can
    // be recognised.
    EXPECT_EQ(Read(Bytes{'n', 'o', 't'}, data), 0);
}

}  // namespace
