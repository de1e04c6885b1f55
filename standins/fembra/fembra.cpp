// fembra.dll, the stand-in of the maker's PNG library, with the entry points that
// PngData.h declares. The logic, which never lets an exception out, is in
// fembra_logic.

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
