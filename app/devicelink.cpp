/*
 * Wraps the ACPI library's calls as functions that return bool, and implements DevicePort on them
 * so that the protocol code reaches the real device.
 */
#include "devicelink.h"

#include "KWTool.h"
#include "VYACPI.h"

void InitializeDeviceLibrary() { VyAcpiInitialize(); }

bool GetDeviceValue(std::uint32_t function, std::uint32_t* value) {
    DWORD word = *value;
    const bool ok = (VyAcpiRead(function, &word) & 1) != 0;
    *value = word;
    // The caller's value has been overwritten by now even when the read failed.
    return ok;
}

bool SetDeviceValue(std::uint32_t function, std::uint32_t value) { return (VyAcpiWrite(function, value, 1) & 1) != 0; }

namespace devicelink {

bool SystemDevicePort::SetDeviceValue(std::uint32_t function, std::uint32_t value) {
    // The leading :: picks the global function; without it the method would call itself without
    // end.
    return ::SetDeviceValue(function, value);
}

bool SystemDevicePort::GetDeviceValue(std::uint32_t function, std::uint32_t* value) {
    return ::GetDeviceValue(function, value);
}

void SystemDevicePort::Pause(std::uint32_t ms) { Sleep(ms); }

void SystemDevicePort::DebugText(const wchar_t* text) { WriteDebugText(text); }

}  // namespace devicelink
