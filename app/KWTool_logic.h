#pragma once
// The tool singleton's text-to-number conversion and the values of config.ini:
// its ten entries with their defaults, and how a stored value reads and is written.
#include <array>
#include <cstdint>

#include "Types.h"

class KWTool {
public:
    static KWTool& GetInstance();

    // Leading white space, one optional sign, then decimal digits up to the first
    // other character; 0 without digits. Saturates at the 32-bit limits.
    std::int32_t StrToInt(const UnicodeString& text) const;
    // Whether debug.txt beside the program can be opened; writes its path to the
    // debugger output. Windows builds only (KWTool.cpp).
    bool IsDebugMode() const;
};

struct ConfigEntry {
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* defaultValue;
};

constexpr int kConfigEntryCount = 10;
// In the order the panel reads them: the six modifier switches, Show, Startup,
// then the two key indexes.
extern const std::array<ConfigEntry, kConfigEntryCount> kConfigEntries;

constexpr wchar_t kConfigFileName[] = L"config.ini";
constexpr int kConfigValueChars = 256;   // the read buffer, terminator included

// A switch reads as ticked only when its value converts to exactly 1.
bool IsTickedValue(const UnicodeString& value);
// How a switch is written.
const wchar_t* SwitchValueText(bool ticked);
