#pragma once
// The hot-key watcher of the keyboard-hook stand-in, without the platform: the
// registered combinations, and which of them a key event completes.
//
// A combination is due when its key goes down while exactly its modifiers are
// held; a key held down and repeated is due once. Which modifiers are held comes
// with each event, as the system reports it at that moment, so that a modifier
// pressed or released while nobody watched counts as it really is.

#include <bitset>
#include <cstdint>
#include <vector>

namespace zamrel {

constexpr std::uint8_t kModifierAlt = 0x01;
constexpr std::uint8_t kModifierCtrl = 0x04;
constexpr std::uint8_t kModifierShift = 0x10;
constexpr std::uint8_t kAllModifiers = kModifierAlt | kModifierCtrl | kModifierShift;

// The modifier bit of a generic, left or right Shift, Ctrl or Alt key; 0 for any other key.
std::uint8_t ModifierOfKey(std::uint32_t virtualKey);

struct HotKey {
    std::uintptr_t window;
    std::uint32_t message;
    std::uint32_t virtualKey;
    std::uint8_t modifiers;
};

class KeyboardWatcher {
public:
    // False, registering nothing, for a key outside 1..0xFE, a modifier key, or
    // modifier bits other than the three. A combination for the same window and
    // message replaces the earlier one.
    bool SetHotKey(const HotKey& hotKey);
    void ClearHotKeys() { FHotKeys.clear(); }

    // One key event as the hook sees it, with the modifiers held at that moment
    // (only looked at when a key goes down); answers the combinations due now.
    std::vector<HotKey> KeyEvent(std::uint32_t virtualKey, bool down, std::uint8_t heldModifiers);

private:
    std::vector<HotKey> FHotKeys;
    std::bitset<256> FDown;   // keys other than modifiers, by virtual key
};

}  // namespace zamrel
