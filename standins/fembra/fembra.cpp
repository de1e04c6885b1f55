// fembra.dll, the stand-in of the maker's PNG library. Every entry point is
// __stdcall and exported by its undecorated name (fembra.def). The logic, which
// never lets an exception out, is in fembra_logic.

#include <type_traits>

#include "PngData.h"
#include "fembra_logic.h"

extern "C" {

std::int32_t FEMBRA_CALL ReadPngEx(PngData* data, PngReadCallback read, void* userData) {
    return fembra::ReadPngInto(data, read, userData);
}

void FEMBRA_CALL FreePngData(PngData* data) { fembra::ReleaseRecord(data); }

std::int32_t FEMBRA_CALL WritePngEx(const PngData*, void*, void*) { return 0; }

std::int32_t FEMBRA_CALL AllocatePngData(PngData*, std::uint32_t, std::uint32_t, std::uint32_t) { return 0; }

}  // extern "C"

// The entry points must keep the types the program looks them up as.
static_assert(std::is_same_v<decltype(&ReadPngEx), ReadPngExFn>);
static_assert(std::is_same_v<decltype(&FreePngData), FreePngDataFn>);
static_assert(std::is_same_v<decltype(&WritePngEx), WritePngExFn>);
static_assert(std::is_same_v<decltype(&AllocatePngData), AllocatePngDataFn>);
