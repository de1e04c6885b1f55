/*
 * Carries out the device protocol in pairs of calls: a write to the selector decides what the next
 * data read or write means. Status queries and commands go through two helpers that pause first,
 * while the hot-key table is written at once. The selector is shared by all of them, so two
 * sequences must not interleave on one device.
 */
#include "devicelink_logic.h"

namespace devicelink {
namespace {

// Every access selects first, so whatever an earlier access selected never matters.
bool QueryStatusBit(DevicePort& port, std::uint32_t mask) {
    port.Pause(kDevicePauseMs);
    port.SetDeviceValue(kFunctionSelector, kSelectCommandStatus);
    std::uint32_t status = 0;
    if (!port.GetDeviceValue(kFunctionData, &status)) return false;
    // A status of 0x6 gives true for mask 0x2 and false for mask 0x1.
    return (status & mask) != 0;
}

void SendCommand(DevicePort& port, std::uint32_t command) {
    port.Pause(kDevicePauseMs);
    port.SetDeviceValue(kFunctionSelector, kSelectCommandStatus);
    port.SetDeviceValue(kFunctionData, command);
}

}  // namespace

// Each query pauses, selects and reads for itself, so asking all three takes at least 900 ms on a
// port that really waits, and the answers come from three separate reads.
bool IsKeyBoardInOSD(DevicePort& port) { return QueryStatusBit(port, kStatusKeyboardRouted); }
bool IsOSDOn(DevicePort& port) { return QueryStatusBit(port, kStatusOSDOn); }
bool IsDravoConneted(DevicePort& port) { return QueryStatusBit(port, kStatusConnected); }

void SwitchKeyboard(DevicePort& port) { SendCommand(port, kCommandSwitchKeyboard); }

void SwitchOSD(DevicePort& port) {
    port.DebugText(L"SwitchOSD\n");
    SendCommand(port, kCommandSwitchOSD);
}

void WriteHotKeyTable(DevicePort& port, std::uint32_t tableValue) {
    port.SetDeviceValue(kFunctionSelector, kSelectHotKeyTable);
    port.SetDeviceValue(kFunctionData, tableValue);
}

}  // namespace devicelink
