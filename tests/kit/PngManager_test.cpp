// PNG skins through the real fembra.dll stand-in, which the build puts beside this test.
#include "PngManager.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Handles.h"
#include "PngTestWriter.h"
#include "TempFolder.h"

using lm::LoadPngToBitmap;
using lm::PngManager;
using testfiles::TempFolder;

namespace {

// Two pixels (R 200, G 10, B 10), the first transparent, the second half.
pngtest::Bytes TwoPixelsWithAlpha() {
    pngtest::TestImage image;
    image.width = 2;
    image.height = 1;
    image.colorType = 6;
    // Samples run R, G, B, A from left to right. Both pixels have the same colour, so any
    // difference between them after loading comes from alpha alone.
    image.samples = {200, 10, 10, 0, 200, 10, 10, 128};
    return pngtest::EncodePng(image);
}

// Colour type 2 has no alpha channel, so this serves the tests that look at size, errors or file
// access and not at transparency.
pngtest::Bytes OpaqueRgb(std::uint32_t width, std::uint32_t height) {
    return pngtest::EncodePng(pngtest::RandomImage(width, height, 2, 8, 7));
}

// Copies only the pixel bytes of a row and leaves out any padding: two 24-bit pixels give 6 bytes
// although a bitmap row is padded to a multiple of 4. Every format but pf24bit is read as 4 bytes
// per pixel, so the bitmap must be in one of those two layouts.
std::vector<std::uint8_t> Row(TBitmap& bitmap, int y) {
    const auto* bytes = static_cast<const std::uint8_t*>(bitmap.ScanLine(y));
    const int bytesPerPixel = bitmap.PixelFormat() == pf24bit ? 3 : 4;
    return std::vector<std::uint8_t>(bytes, bytes + bitmap.Width() * bytesPerPixel);
}

}  // namespace

TEST(LoadPngToBitmap, ClearsTheColourOfTransparentPixelsAndKeepsAlphaStraight) {
    TempFolder folder;
    TBitmap bitmap;
    LoadPngToBitmap(folder.Write(L"alpha.png", TwoPixelsWithAlpha()), &bitmap);
    EXPECT_EQ(bitmap.PixelFormat(), pf32bit);
    ASSERT_EQ(bitmap.Width(), 2);
    ASSERT_EQ(bitmap.Height(), 1);
    // The transparent pixel loses its 200, 10, 10 and becomes all zero. The half-transparent one
    // keeps red at 200; multiplied by its alpha it would be about 100.
    EXPECT_EQ(Row(bitmap, 0), (std::vector<std::uint8_t>{0, 0, 0, 0, 10, 10, 200, 128}));
}

TEST(LoadPngToBitmap, AnImageWithoutAlphaIsOpaqueWithRowsFromTheTop) {
    TempFolder folder;
    const pngtest::TestImage image = pngtest::RandomImage(5, 3, 2, 8, 11);
    TBitmap bitmap;
    LoadPngToBitmap(folder.Write(L"rgb.png", pngtest::EncodePng(image)), &bitmap);
    ASSERT_EQ(bitmap.Height(), 3);
    const pngtest::Bytes rgba = pngtest::ExpectedRgba(image);
    for (int y = 0; y < 3; ++y) {
        std::vector<std::uint8_t> want;
        for (int x = 0; x < 5; ++x) {
            // The expected image is one block of 4-byte pixels, top row first: x 2 in row 1 starts
            // at (1 * 5 + 2) * 4 = 28. Red and blue are swapped for the bitmap, and alpha must be
            // 255.
            const std::uint8_t* p = &rgba[(y * 5 + x) * 4];
            want.insert(want.end(), {p[2], p[1], p[0], 255});
        }
        EXPECT_EQ(Row(bitmap, y), want) << "row " << y;
    }
}

TEST(PngManager, ReadPngIntoABitmapThatIsNot32BitsDropsAlphaAndKeepsTheColour) {
    TempFolder folder;
    const UnicodeString path = folder.Write(L"alpha.png", TwoPixelsWithAlpha());
    TBitmap bitmap;
    // ReadPng is called directly here, so the format set beforehand decides the outcome: anything
    // but pf32bit is expected to end as pf24bit. With no alpha byte to mark it, the transparent
    // pixel keeps its colour and both pixels come out equal.
    bitmap.SetPixelFormat(pfDevice);
    TFileStream stream(path, fmOpenRead | fmShareDenyNone);
    EXPECT_TRUE(PngManager::GetInstance().ReadPng(&stream, &bitmap));
    EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
    EXPECT_EQ(Row(bitmap, 0), (std::vector<std::uint8_t>{10, 10, 200, 10, 10, 200}));
}

TEST(LoadPngToBitmap, AFileThatIsNotAPngLeavesTheBitmapAsItWas) {
    TempFolder folder;
    TBitmap bitmap;
    // Loading a good picture first gives the bitmap contents that a failed load could damage. Its
    // size and pixels are compared after each bad file.
    LoadPngToBitmap(folder.Write(L"first.png", TwoPixelsWithAlpha()), &bitmap);
    const std::vector<std::uint8_t> before = Row(bitmap, 0);

    // Half of a real PNG begins correctly and ends too early, so it gets further than the plain
    // text or the empty file. None of the three may raise, since an exception would fail the test.
    pngtest::Bytes cut = OpaqueRgb(4, 4);
    cut.resize(cut.size() / 2);
    for (const auto& bad : {pngtest::Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}, cut, pngtest::Bytes{}}) {
        LoadPngToBitmap(folder.Write(L"bad.png", bad), &bitmap);
        EXPECT_EQ(bitmap.Width(), 2);
        EXPECT_EQ(bitmap.Height(), 1);
        EXPECT_EQ(Row(bitmap, 0), before);
    }
}

TEST(LoadPngToBitmap, AMissingFileRaisesTheFileOpenError) {
    TempFolder folder;
    TBitmap bitmap;
    LoadPngToBitmap(folder.Write(L"skin.png", OpaqueRgb(3, 2)), &bitmap);
    // A missing file is reported by an exception, unlike an unreadable one, which is passed over
    // in silence. The 3 x 2 picture loaded before must survive it.
    EXPECT_THROW(LoadPngToBitmap(folder.Path(L"missing.png"), &bitmap), EFOpenError);
    EXPECT_EQ(bitmap.PixelFormat(), pf32bit);
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.Height(), 2);
}

TEST(LoadPngToBitmap, ReadsAFileThatAnotherHandleHoldsOpenForWriting) {
    TempFolder folder;
    const UnicodeString path = folder.Write(L"held.png", OpaqueRgb(2, 2));
    TBitmap bitmap;
    {
        // Windows checks sharing in both directions. This handle permits others to read, but the
        // loader's own open must also permit writing, or it would fail with a sharing violation
        // while the handle is held.
        const KernelHandle writer = OwnFile(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                        nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(writer);
        LoadPngToBitmap(path, &bitmap);
    }
    EXPECT_EQ(bitmap.Width(), 2);
}

TEST(LoadPngToBitmap, TheGraphicFormRefusesAGraphicThatIsNotABitmap) {
    TempFolder folder;
    const UnicodeString path = folder.Write(L"skin.png", OpaqueRgb(2, 2));
    TIcon icon;
    // The cast selects the overload that takes a TGraphic, which has to find out at run time what
    // it was given. The same cast on a real bitmap below shows that this overload does load when
    // the type fits.
    EXPECT_THROW(LoadPngToBitmap(path, static_cast<TGraphic*>(&icon)), EConvertError);
    TBitmap bitmap;
    LoadPngToBitmap(path, static_cast<TGraphic*>(&bitmap));
    EXPECT_EQ(bitmap.Width(), 2);
}

TEST(PngManager, WithoutTheLibraryNothingIsDecodedAndTheBitmapStays) {
    TempFolder folder;
    const UnicodeString path = folder.Write(L"skin.png", OpaqueRgb(2, 2));
    // Nothing writes a fembra.dll into the temporary folder, so this path leads nowhere. The
    // constructor must accept that, and the failure shows only as false from ReadPng, with the
    // bitmap still empty.
    PngManager missing(folder.Path(L"fembra.dll"));
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf32bit);
    TFileStream stream(path, fmOpenRead | fmShareDenyNone);
    EXPECT_FALSE(missing.ReadPng(&stream, &bitmap));
    EXPECT_TRUE(bitmap.Empty());
}

TEST(PngManager, TheLibraryLiesBesideTheProgram) {
    const UnicodeString path = PngManager::GetLibraryPath();
    EXPECT_EQ(ExtractFileName(path), L"fembra.dll");
    // ExtractFilePath keeps the trailing separator, so ProgramFolderPath must end with one too.
    // The tests below rely on the same when they append a file name to it directly.
    EXPECT_EQ(ExtractFilePath(path), ProgramFolderPath());
}

// Whatever happens to the copy, each record that ReadPngEx filled goes back to the
// library once; a failed decode gives nothing back.
TEST(PngManager, FreesEachDecodedRecordOnceEvenWhenCopyingRaises) {
    const UnicodeString library = ProgramFolderPath() + L"fembra_fake.dll";
    PngManager manager(library);
    // GetModuleHandleW finds a module only if it is already loaded, so the manager has to be
    // constructed first. The handle adds no reference and needs no release.
    HMODULE loaded = GetModuleHandleW(library.c_str());
    ASSERT_NE(loaded, nullptr);
    const auto frees = EntryPoint<int (*)()>(loaded, "FakeFreeCount");
    ASSERT_NE(frees, nullptr);

    struct Case {
        const char* what;
        pngtest::Bytes file;
        bool raises;
        bool decoded;
        int wantFrees;
    };
    // The single byte in each file selects what the fake library does. In the second row the
    // decode succeeds and the copy raises, so one record still has to be freed although ReadPng
    // never returns a result.
    const Case cases[] = {
        {"decoded and copied", {'G'}, false, true, 1},
        {"decoded, copying raises", {'W'}, true, false, 1},
        {"not decoded", {'x'}, false, false, 0},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        const UnicodeString path = folder.Write(L"skin.png", c.file);
        TFileStream stream(path, fmOpenRead | fmShareDenyNone);
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf32bit);
        // The counter lives in the library and keeps its value from one case to the next, so each
        // case measures the difference and not the total.
        const int before = frees();
        // Stays false when ReadPng raises, because the assignment is never reached; this is why
        // the raising row wants false.
        bool decoded = false;
        if (c.raises)
            EXPECT_THROW(manager.ReadPng(&stream, &bitmap), EInvalidGraphic) << c.what;
        else
            decoded = manager.ReadPng(&stream, &bitmap);
        EXPECT_EQ(decoded, c.decoded) << c.what;
        EXPECT_EQ(frees() - before, c.wantFrees) << c.what;
    }
}

// The library stays loaded until the process ends, also when its binding goes (the
// process-wide one goes with the static objects at exit).
TEST(PngManager, ALibraryOnceLoadedIsNeverReleased) {
    const UnicodeString library = ProgramFolderPath() + L"fembra_fake.dll";
    {
        // The inner scope destroys this manager before the second lookup. As GetModuleHandleW does
        // not load anything itself, a handle found afterwards means the library is still in the
        // process.
        PngManager manager(library);
        ASSERT_NE(GetModuleHandleW(library.c_str()), nullptr);
    }
    EXPECT_NE(GetModuleHandleW(library.c_str()), nullptr);
}
