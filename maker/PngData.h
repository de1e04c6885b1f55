#pragma once
// fembra.dll, the maker's PNG library, and what it exchanges with a program: the
// record of a decoded PNG and the read callback. A program loads the library at
// run time and looks the entry points up by these names.

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define FEMBRA_CALL __stdcall
#else
#define FEMBRA_CALL   // the platform-free build has one calling convention
#endif

struct PngData {
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t bitDepth;    // 8: every channel is one byte
    std::uint32_t colorType;   // 6: rows of R, G, B, A; any other value: rows of R, G, B
    void* image;               // the library's own: what FreePngData releases
    std::uint8_t** rows;       // height row pointers, top row first; owned by the library
};

// The 32-bit program's layout of the record.
static_assert(sizeof(void*) != 4 || sizeof(PngData) == 24, "PngData must be 24 bytes with 4-byte pointers");
static_assert(sizeof(void*) != 4 || offsetof(PngData, colorType) == 12, "colour type at offset 12");
static_assert(sizeof(void*) != 4 || offsetof(PngData, rows) == 20, "row table at offset 20");

// Reads up to count bytes of the file into buffer; returns the number read, fewer at its end.
using PngReadCallback = std::int32_t(FEMBRA_CALL*)(void* userData, void* buffer, std::int32_t count);

extern "C" {

// Non-zero when the image was decoded into the record.
std::int32_t FEMBRA_CALL ReadPngEx(PngData* data, PngReadCallback read, void* userData);
// Releases what ReadPngEx put into the record.
void FEMBRA_CALL FreePngData(PngData* data);
// Looked up by a program, never called.
std::int32_t FEMBRA_CALL WritePngEx(const PngData* data, void* write, void* userData);
std::int32_t FEMBRA_CALL AllocatePngData(PngData* data, std::uint32_t width, std::uint32_t height,
                                         std::uint32_t colorType);

}  // extern "C"

using ReadPngExFn = decltype(&ReadPngEx);
using FreePngDataFn = decltype(&FreePngData);
using WritePngExFn = decltype(&WritePngEx);
using AllocatePngDataFn = decltype(&AllocatePngData);
