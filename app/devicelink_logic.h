#pragma once
// The device protocol: its function ids, selectors, commands and status bits,
// and the exact call sequence of each status query, command and hot-key table
// write, over the platform side given as a DevicePort.
// The device stand-in (standins/VYACPI), which plays the device, declares the
// same values again under the same names.
#include <cstdint>

namespace devicelink {

// Device functions of the ACPI access library.
constexpr std::uint32_t kFunctionSelector = 0x13060002;   // what the next data access means
constexpr std::uint32_t kFunctionData = 0x13060001;

// Selector values.
constexpr std::uint32_t kSelectHotKeyTable = 0x10;
constexpr std::uint32_t kSelectCommandStatus = 0x11;

// Commands, written with kSelectCommandStatus.
constexpr std::uint32_t kCommandSwitchKeyboard = 1;
constexpr std::uint32_t kCommandSwitchOSD = 2;

// Bits of the status word, read with kSelectCommandStatus; no others are looked at.
constexpr std::uint32_t kStatusKeyboardRouted = 0x1;
constexpr std::uint32_t kStatusOSDOn = 0x2;
constexpr std::uint32_t kStatusConnected = 0x4;

// Queries and commands wait this long before they select.
constexpr std::uint32_t kDevicePauseMs = 300;

// The platform side: the library's read and write (true on success), the pause,
// and the debugger output.
class DevicePort {
public:
    virtual bool SetDeviceValue(std::uint32_t function, std::uint32_t value) = 0;
    virtual bool GetDeviceValue(std::uint32_t function, std::uint32_t* value) = 0;
    virtual void Pause(std::uint32_t ms) = 0;
    virtual void DebugText(const wchar_t* text) = 0;

protected:
    ~DevicePort() = default;
};

// Status queries: false also when the status word could not be read.
bool IsKeyBoardInOSD(DevicePort& port);
bool IsOSDOn(DevicePort& port);
bool IsDravoConneted(DevicePort& port);

void SwitchKeyboard(DevicePort& port);
// Also writes "SwitchOSD\n" to the debugger output, always.
void SwitchOSD(DevicePort& port);

// No pause before it.
void WriteHotKeyTable(DevicePort& port, std::uint32_t tableValue);

}  // namespace devicelink
