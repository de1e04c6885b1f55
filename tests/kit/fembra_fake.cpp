// A PNG library for the binding's tests. It reads the first byte of the file
// through the program's callback and answers by it:
//   'G'  a decoded 2 x 1 opaque image;
//   'W'  a record whose width does not fit a bitmap (copying it raises);
//   else a failed decode.
// It counts the calls of FreePngData.
#include <cstdint>

#include "PngData.h"

namespace {

int gFrees = 0;
std::uint8_t gRow[8] = {10, 20, 30, 255, 40, 50, 60, 255};
std::uint8_t* gRows[1] = {gRow};

}  // namespace

extern "C" {

__declspec(dllexport) std::int32_t FEMBRA_CALL ReadPngEx(PngData* data, PngReadCallback read, void* userData) {
    std::uint8_t kind = 0;
    if (read(userData, &kind, 1) != 1) return 0;
    if (kind != 'G' && kind != 'W') return 0;
    data->width = kind == 'G' ? 2 : 0x80000000u;
    data->height = 1;
    data->bitDepth = 8;
    data->colorType = 6;
    data->image = nullptr;
    data->rows = gRows;
    return 1;
}

__declspec(dllexport) void FEMBRA_CALL FreePngData(PngData*) { ++gFrees; }

__declspec(dllexport) std::int32_t FEMBRA_CALL WritePngEx(const PngData*, void*, void*) { return 0; }

__declspec(dllexport) std::int32_t FEMBRA_CALL AllocatePngData(PngData*, std::uint32_t, std::uint32_t, std::uint32_t) {
    return 0;
}

__declspec(dllexport) int FakeFreeCount() { return gFrees; }

}  // extern "C"
