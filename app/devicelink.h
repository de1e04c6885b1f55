#pragma once
// The ACPI access library VYACPI, bound through the import table by ordinal.
#include <cstdint>

#include "devicelink_logic.h"

// Ordinal 1: called once at start, before any other call; its result is not used.
void InitializeDeviceLibrary();
// Ordinal 3: true when bit 0 of its result is set.
bool GetDeviceValue(std::uint32_t function, std::uint32_t* value);
// Ordinal 2 with the flag 1: true when bit 0 of its result is set.
bool SetDeviceValue(std::uint32_t function, std::uint32_t value);

namespace devicelink {

// The device as the program reaches it: the library, real pauses, the debugger output.
class SystemDevicePort final : public DevicePort {
public:
    bool SetDeviceValue(std::uint32_t function, std::uint32_t value) override;
    bool GetDeviceValue(std::uint32_t function, std::uint32_t* value) override;
    void Pause(std::uint32_t ms) override;
    void DebugText(const wchar_t* text) override;
};

}  // namespace devicelink
