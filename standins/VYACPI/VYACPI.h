#pragma once
// VYACPI.dll, the device stand-in, exports these by ordinal only (1, 2, 3).
// A program links them by ordinal through libVYACPI.a (target VYACPI_import).

#include <windows.h>

extern "C" {

// Ordinal 1: initialises the library; answers 1.
DWORD WINAPI VyAcpiInitialize();

// Ordinal 2: writes value to the device function; flag is 1. Bit 0 of the result: success.
DWORD WINAPI VyAcpiWrite(DWORD function, DWORD value, DWORD flag);

// Ordinal 3: reads the device function into *value, which a failure leaves alone.
// Bit 0 of the result: success.
DWORD WINAPI VyAcpiRead(DWORD function, DWORD* value);

}  // extern "C"
