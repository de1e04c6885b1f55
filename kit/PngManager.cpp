/*
 * Loads PNG skin images into bitmaps through a separately loaded decoder library. A load call
 * opens the file as a stream and passes it to the one shared binding, which hands the library a
 * read callback, checks the decoded record and copies it row by row into the bitmap. The bitmap's
 * pixel format on entry decides the outcome: a 32-bit bitmap keeps the alpha, another becomes
 * 24-bit and loses it.
 */
#include "PngManager.h"

#include "PngManager_logic.h"

namespace lm {
namespace {

// Releases what ReadPngEx put into the record, however the copy ends.
class DecodedRecord {
public:
    DecodedRecord(PngData& data, FreePngDataFn release) : FData(data), FRelease(release) {}
    ~DecodedRecord() { FRelease(&FData); }
    DecodedRecord(const DecodedRecord&) = delete;
    DecodedRecord& operator=(const DecodedRecord&) = delete;

private:
    PngData& FData;
    FreePngDataFn FRelease;
};

}  // namespace

void LoadPngToBitmap(const UnicodeString& path, TBitmap* bitmap) {
    // Set before ReadPng, which would otherwise turn the bitmap into 24 bits and drop the alpha.
    bitmap->SetPixelFormat(pf32bit);
    TFileStream stream(path, fmOpenRead | fmShareDenyNone);
    PngManager::GetInstance().ReadPng(&stream, bitmap);
}

void LoadPngToBitmap(const UnicodeString& path, TGraphic* graphic) {
    // A null graphic also fails the cast, which is why the message asks for the class name only
    // when there is an object.
    auto* bitmap = dynamic_cast<TBitmap*>(graphic);
    if (!bitmap) {
        throw EConvertError(L"Cannot load a PNG skin into a " +
                            (graphic ? graphic->ClassName() : UnicodeString(L"nil")));
    }
    LoadPngToBitmap(path, bitmap);
}

PngManager& PngManager::GetInstance() {
    static PngManager instance(GetLibraryPath());
    return instance;
}

UnicodeString PngManager::GetLibraryPath() { return ProgramFolderPath() + L"fembra.dll"; }

PngManager::PngManager(const UnicodeString& libraryPath) : library(LoadLibraryW(libraryPath.c_str())) {
    ReadPngEx = EntryPoint<ReadPngExFn>(library, "ReadPngEx");
    WritePngEx = EntryPoint<WritePngExFn>(library, "WritePngEx");
    FreePngData = EntryPoint<FreePngDataFn>(library, "FreePngData");
    AllocatePngData = EntryPoint<AllocatePngDataFn>(library, "AllocatePngData");
}

bool PngManager::ReadPng(TFileStream* stream, TBitmap* bitmap) {
    if (!ReadPngEx || !FreePngData) return false;
    PngData data{};
    if (ReadPngEx(&data, &PngManager::StreamRead, stream) == 0) return false;
    // Built only after a decode that reported success; from here each return frees the record.
    DecodedRecord decoded(data, FreePngData);
    // Null rows are accepted only for height 0, where CopyPixels has no row to read.
    if (!data.rows && data.height > 0) return false;

    int bytesPerPixel = 4;
    if (bitmap->PixelFormat() != pf32bit) {
        bitmap->SetPixelFormat(pf24bit);
        bytesPerPixel = 3;
    }
    CopyPixels(data, bitmap, bytesPerPixel);
    return true;
}

void PngManager::CopyPixels(const PngData& data, TBitmap* bitmap, int bytesPerPixel) {
    bitmap->SetWidth(static_cast<int>(data.width));
    bitmap->SetHeight(static_cast<int>(data.height));
    for (std::uint32_t y = 0; y < data.height; ++y) {
        CopyPngRow(data.rows[y], data.colorType, static_cast<std::uint8_t*>(bitmap->ScanLine(static_cast<int>(y))),
                   bytesPerPixel, data.width);
    }
    // Rows written through ScanLine: the bitmap cannot see that by itself.
    bitmap->SetModified(true);
}

std::int32_t FEMBRA_CALL PngManager::StreamRead(void* userData, void* buffer, std::int32_t count) {
    return static_cast<TFileStream*>(userData)->Read(buffer, count);
}

}  // namespace lm
