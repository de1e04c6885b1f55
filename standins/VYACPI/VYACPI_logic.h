#pragma once
// The simulated device behind VYACPI, without the platform.
//
// Function 0x13060002 takes a selector; the access to 0x13060001 that follows
// means what the selector says: with 0x10 a write stores the hot-key table, with
// 0x11 a write is a command and a read gives the status word. The selector stays
// until the next one is written.
//
// Command 2 switches the OSD; command 1 switches the keyboard between Windows and
// the device, but only while the OSD is on; switching the OSD off gives the
// keyboard back to Windows. Without the device only the selector and the status
// word answer, with every bit clear.
//
// The protocol's values carry the names that the program's side gives them
// (app/devicelink_logic.h); they are declared again here on purpose, since this
// side plays the device.

#include <cstdint>

namespace vyacpi {

constexpr std::uint32_t kFunctionSelector = 0x13060002;
constexpr std::uint32_t kFunctionData = 0x13060001;

constexpr std::uint32_t kSelectHotKeyTable = 0x10;
constexpr std::uint32_t kSelectCommandStatus = 0x11;

constexpr std::uint32_t kCommandSwitchKeyboard = 1;
constexpr std::uint32_t kCommandSwitchOSD = 2;

constexpr std::uint32_t kStatusKeyboardRouted = 0x1;
constexpr std::uint32_t kStatusOSDOn = 0x2;
constexpr std::uint32_t kStatusConnected = 0x4;

struct WriteResult {
    bool ok;
    bool routingChanged;   // the keyboard went to the device or back: notify
};

class DeviceSimulation {
public:
    explicit DeviceSimulation(bool connected) : FConnected(connected) {}

    WriteResult Write(std::uint32_t function, std::uint32_t value);
    // False, leaving value alone, for anything but the status word.
    bool Read(std::uint32_t function, std::uint32_t& value) const;

    std::uint32_t Status() const;
    std::uint32_t HotKeyTable() const { return FHotKeyTable; }

private:
    WriteResult RunCommand(std::uint32_t command);

    bool FConnected;
    std::uint32_t FSelector = 0;   // 0: nothing selected
    bool FKeyboardRouted = false;
    bool FOsdOn = false;
    std::uint32_t FHotKeyTable = 0;
};

}  // namespace vyacpi
