#pragma once
// What fembra.dll and the program exchange: the record of a decoded PNG, the read
// callback, and the types of the library's entry points (all __stdcall, looked up
// by their undecorated names).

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

// Non-zero when the image was decoded into the record.
using ReadPngExFn = std::int32_t(FEMBRA_CALL*)(PngData* data, PngReadCallback read, void* userData);
// Releases what ReadPngEx put into the record.
using FreePngDataFn = void(FEMBRA_CALL*)(PngData* data);
// Not supported by the stand-in: both return 0.
using WritePngExFn = std::int32_t(FEMBRA_CALL*)(const PngData* data, void* write, void* userData);
using AllocatePngDataFn = std::int32_t(FEMBRA_CALL*)(PngData* data, std::uint32_t width, std::uint32_t height,
                                                     std::uint32_t colorType);
