#pragma once
// PNG skins into 32-bit bitmaps with straight alpha, through the PNG library
// fembra.dll beside the program.
#include <cstdint>

#include "Graphics.h"
#include "Handles.h"
#include "PngData.h"

namespace lm {

// The bitmap becomes 32 bits a pixel with straight alpha and colour 0 where alpha
// is 0. A file that cannot be opened raises EFOpenError; one that cannot be
// decoded leaves the bitmap as it was.
void LoadPngToBitmap(const UnicodeString& path, TBitmap* bitmap);
// The graphic must be a bitmap; EConvertError otherwise.
void LoadPngToBitmap(const UnicodeString& path, TGraphic* graphic);

// The binding of the PNG library: one per process, made on first use and kept. A
// library once loaded is never released, not even when a binding goes.
class PngManager {
public:
    static PngManager& GetInstance();
    // The library beside the program: its folder and "fembra.dll".
    static UnicodeString GetLibraryPath();

    // Binds the library at libraryPath; a library that cannot be loaded leaves
    // every entry point null.
    explicit PngManager(const UnicodeString& libraryPath);
    PngManager(const PngManager&) = delete;
    PngManager& operator=(const PngManager&) = delete;

    // True when the image was decoded and copied into the bitmap: 32 bits a pixel
    // when the bitmap was pf32bit, else 24 bits.
    bool ReadPng(TFileStream* stream, TBitmap* bitmap);
    static void CopyPixels(const PngData& data, TBitmap* bitmap, int bytesPerPixel);
    static std::int32_t FEMBRA_CALL StreamRead(void* userData, void* buffer, std::int32_t count);

private:
    HMODULE library = nullptr;
    ReadPngExFn ReadPngEx = nullptr;
    WritePngExFn WritePngEx = nullptr;
    FreePngDataFn FreePngData = nullptr;
    AllocatePngDataFn AllocatePngData = nullptr;
};

}  // namespace lm
