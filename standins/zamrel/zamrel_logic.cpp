#include "zamrel_logic.h"

namespace zamrel {

namespace {

struct ModifierKeys {
    std::uint8_t bit;
    std::uint32_t generic, left, right;
};

constexpr ModifierKeys kModifierKeys[] = {
    {kModifierShift, 0x10, 0xA0, 0xA1},
    {kModifierCtrl, 0x11, 0xA2, 0xA3},
    {kModifierAlt, 0x12, 0xA4, 0xA5},
};

const ModifierKeys* FindModifier(std::uint32_t virtualKey) {
    for (const ModifierKeys& m : kModifierKeys)
        if (virtualKey == m.generic || virtualKey == m.left || virtualKey == m.right) return &m;
    return nullptr;
}

constexpr std::uint32_t kKeyCount = 256;

}  // namespace

std::uint8_t ModifierOfKey(std::uint32_t virtualKey) {
    const ModifierKeys* m = FindModifier(virtualKey);
    return m ? m->bit : 0;
}

bool KeyboardWatcher::SetHotKey(const HotKey& hotKey) {
    if (hotKey.virtualKey == 0 || hotKey.virtualKey >= kKeyCount - 1) return false;
    if (ModifierOfKey(hotKey.virtualKey) != 0) return false;
    if ((hotKey.modifiers & ~kAllModifiers) != 0) return false;
    for (HotKey& existing : FHotKeys) {
        if (existing.window == hotKey.window && existing.message == hotKey.message) {
            existing = hotKey;
            return true;
        }
    }
    FHotKeys.push_back(hotKey);
    return true;
}

std::vector<HotKey> KeyboardWatcher::KeyEvent(std::uint32_t virtualKey, bool down, std::uint8_t heldModifiers) {
    std::vector<HotKey> due;
    if (virtualKey >= kKeyCount || ModifierOfKey(virtualKey) != 0) return due;
    if (!down) {
        FDown[virtualKey] = false;
        return due;
    }
    if (FDown[virtualKey]) return due;   // held and repeating
    FDown[virtualKey] = true;
    for (const HotKey& hotKey : FHotKeys)
        if (hotKey.virtualKey == virtualKey && hotKey.modifiers == heldModifiers) due.push_back(hotKey);
    return due;
}

}  // namespace zamrel
