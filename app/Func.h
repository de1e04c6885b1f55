#pragma once
// The hot keys' codes: the fixed list of 70 keys with their Windows virtual keys
// and USB HID keyboard usages, and the two encodings of the modifiers (one for
// the keyboard-hook library, one for the device's hot-key table).
#include <array>
#include <cstdint>

#include "Types.h"

struct KeyListEntry {
    const wchar_t* name;        // as the key boxes show it
    std::uint8_t virtualKey;
    std::uint8_t hidUsage;      // keyboard page
};

constexpr int kKeyCount = 70;
// In index order: the index is what config.ini stores for a key.
extern const std::array<KeyListEntry, kKeyCount> kKeyList;

constexpr int kNoVirtualKey = -1;
// The virtual key of the list name equal to name, ignoring case; kNoVirtualKey
// for an empty or unknown name.
int VirtualKeyOfKeyName(const UnicodeString& name);

// Modifier bits of the keyboard-hook library.
constexpr std::uint8_t kHookAlt = 0x01;
constexpr std::uint8_t kHookCtrl = 0x04;
constexpr std::uint8_t kHookShift = 0x10;
std::uint8_t HookModifierBits(bool ctrl, bool alt, bool shift);

// The device's modifier byte: the HID modifier byte with the left and the right
// bit of each chosen modifier.
constexpr std::uint8_t kHidCtrl = 0x11;
constexpr std::uint8_t kHidShift = 0x22;
constexpr std::uint8_t kHidAlt = 0x44;

// One hot key as the panel's boxes choose it.
struct HotKeyChoice {
    int virtualKey = kNoVirtualKey;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
};

// The device's hot-key table value, least significant byte first: keyboard-switch
// modifier byte and usage, display modifier byte and usage. A hot key without a
// key leaves both its bytes 0.
std::uint32_t PackHotKeyTable(const HotKeyChoice& keyboardSwitch, const HotKeyChoice& display);

class func {
public:
    static func& GetInstance();

    // 0 for a virtual key that is not in the key list.
    std::uint8_t VirtualKeyToHidUsage(int virtualKey) const;
    std::uint8_t ModifiersToHidByte(bool ctrl, bool alt, bool shift) const;
};
