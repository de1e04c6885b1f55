#pragma once
// VYACPI.dll, the maker's ACPI access library. It exports these by ordinal only
// (1, 2, 3; see VYACPI.def.in); a program links them through libVYACPI.a
// (target VYACPI_import).

#include <windows.h>

extern "C" {

// Ordinal 1: initialises the library; called once, before any other call.
DWORD WINAPI VyAcpiInitialize();

// Ordinal 2: writes value to the device function; flag is 1. Bit 0 of the result: success.
DWORD WINAPI VyAcpiWrite(DWORD function, DWORD value, DWORD flag);

// Ordinal 3: reads the device function's value into *value. Bit 0 of the result: success.
DWORD WINAPI VyAcpiRead(DWORD function, DWORD* value);

}  // extern "C"
