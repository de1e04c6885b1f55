/*
 * Runs the simulated device as a small state machine. Write handles the selector and sends
 * commands on to RunCommand, whose result says whether the keyboard moved, while Read answers with
 * the word that Status puts together. Throughout, the keyboard is routed to the device only while
 * the OSD is on.
 */
#include "VYACPI_logic.h"

namespace vyacpi {

WriteResult DeviceSimulation::Write(std::uint32_t function, std::uint32_t value) {
    if (function == kFunctionSelector) {
        const bool known = value == kSelectHotKeyTable || value == kSelectCommandStatus;
        // An unknown selector also clears the earlier one, so data accesses fail until a known one
        // is written.
        FSelector = known ? value : 0;
        return {known, false};
    }
    if (function != kFunctionData || !FConnected) return {false, false};
    switch (FSelector) {
    case kSelectHotKeyTable:
        FHotKeyTable = value;
        return {true, false};
    case kSelectCommandStatus:
        return RunCommand(value);
    default:
        return {false, false};
    }
}

WriteResult DeviceSimulation::RunCommand(std::uint32_t command) {
    switch (command) {
    case kCommandSwitchOSD: {
        FOsdOn = !FOsdOn;
        // Tested after the toggle, so !FOsdOn means it was just switched off. From status 0x7 the
        // command leads to 0x4 and reports a routing change; from 0x6 it leads to 0x4 without one.
        const bool givesKeyboardBack = !FOsdOn && FKeyboardRouted;
        if (givesKeyboardBack) FKeyboardRouted = false;
        return {true, givesKeyboardBack};
    }
    case kCommandSwitchKeyboard:
        if (!FOsdOn) return {true, false};   // taken, but the keyboard only moves while the OSD shows
        FKeyboardRouted = !FKeyboardRouted;
        return {true, true};
    default:
        return {false, false};
    }
}

bool DeviceSimulation::Read(std::uint32_t function, std::uint32_t& value) const {
    if (function != kFunctionData || FSelector != kSelectCommandStatus) return false;
    value = Status();
    return true;
}

std::uint32_t DeviceSimulation::Status() const {
    std::uint32_t status = 0;
    if (FKeyboardRouted) status |= kStatusKeyboardRouted;
    if (FOsdOn) status |= kStatusOSDOn;
    if (FConnected) status |= kStatusConnected;
    return status;
}

}  // namespace vyacpi
