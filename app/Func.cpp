/*
 * Translates hot keys between the names shown to the user, Windows virtual keys and the codes the
 * device takes. One fixed list serves both lookups, by name and by virtual key, each a linear
 * search that ends at the first match. PackHotKeyTable joins two chosen hot keys into one 32-bit
 * value, using the func singleton for the usage and modifier bytes; the hook library's modifier
 * bits are built separately.
 */
#include "Func.h"

#include "SysUtils.h"

// Reordering or inserting entries would change the meaning of indexes already stored: 0 is F1, 12
// is the digit 1 and 22 is A.
const std::array<KeyListEntry, kKeyCount> kKeyList = {{
    {L"F1", 0x70, 0x3A},   {L"F2", 0x71, 0x3B},   {L"F3", 0x72, 0x3C},    {L"F4", 0x73, 0x3D},
    {L"F5", 0x74, 0x3E},   {L"F6", 0x75, 0x3F},   {L"F7", 0x76, 0x40},    {L"F8", 0x77, 0x41},
    {L"F9", 0x78, 0x42},   {L"F10", 0x79, 0x43},  {L"F11", 0x7A, 0x44},   {L"F12", 0x7B, 0x45},
    {L"1", 0x31, 0x1E},    {L"2", 0x32, 0x1F},    {L"3", 0x33, 0x20},     {L"4", 0x34, 0x21},
    {L"5", 0x35, 0x22},    {L"6", 0x36, 0x23},    {L"7", 0x37, 0x24},     {L"8", 0x38, 0x25},
    {L"9", 0x39, 0x26},    {L"0", 0x30, 0x27},    {L"A", 0x41, 0x04},     {L"B", 0x42, 0x05},
    {L"C", 0x43, 0x06},    {L"D", 0x44, 0x07},    {L"E", 0x45, 0x08},     {L"F", 0x46, 0x09},
    {L"G", 0x47, 0x0A},    {L"H", 0x48, 0x0B},    {L"I", 0x49, 0x0C},     {L"J", 0x4A, 0x0D},
    {L"K", 0x4B, 0x0E},    {L"L", 0x4C, 0x0F},    {L"M", 0x4D, 0x10},     {L"N", 0x4E, 0x11},
    {L"O", 0x4F, 0x12},    {L"P", 0x50, 0x13},    {L"Q", 0x51, 0x14},     {L"R", 0x52, 0x15},
    {L"S", 0x53, 0x16},    {L"T", 0x54, 0x17},    {L"U", 0x55, 0x18},     {L"V", 0x56, 0x19},
    {L"W", 0x57, 0x1A},    {L"X", 0x58, 0x1B},    {L"Y", 0x59, 0x1C},     {L"Z", 0x5A, 0x1D},
    {L"`", 0xC0, 0x35},    {L"-", 0xBD, 0x2D},    {L"=", 0xBB, 0x2E},     {L"[", 0xDB, 0x2F},
    {L"]", 0xDD, 0x30},    {L";", 0xBA, 0x33},    {L"'", 0xDE, 0x34},     {L",", 0xBC, 0x36},
    {L".", 0xBE, 0x37},    {L"/", 0xBF, 0x38},    {L"\\", 0xDC, 0x31},    {L"Back", 0x08, 0x2A},
    {L"Ins", 0x2D, 0x49},  {L"Del", 0x2E, 0x4C},  {L"Home", 0x24, 0x4A},  {L"End", 0x23, 0x4D},
    {L"PgUp", 0x21, 0x4B}, {L"PgDn", 0x22, 0x4E}, {L"ESC", 0x1B, 0x29},   {L"Enter", 0x0D, 0x28},
    {L"ScrLk", 0x91, 0x47}, {L"Pause", 0x13, 0x48},
}};

int VirtualKeyOfKeyName(const UnicodeString& name) {
    // Both sides are upper-cased because the list has mixed-case names: "pgup" matches PgUp and
    // gives 0x21.
    const UnicodeString wanted = UpperCase(name);
    for (const KeyListEntry& key : kKeyList)
        if (UpperCase(key.name) == wanted) return key.virtualKey;
    return kNoVirtualKey;
}

std::uint8_t HookModifierBits(bool ctrl, bool alt, bool shift) {
    std::uint8_t bits = 0;
    if (ctrl) bits |= kHookCtrl;
    if (alt) bits |= kHookAlt;
    if (shift) bits |= kHookShift;
    return bits;
}

namespace {

// The two bytes of one hot key: modifier byte low, usage high.
std::uint32_t HotKeyBytes(const HotKeyChoice& hotKey) {
    // Without a key the modifiers are dropped too, so ticked boxes alone never reach the table.
    if (hotKey.virtualKey == kNoVirtualKey) return 0;
    const func& codes = func::GetInstance();
    // Ctrl and Alt with F1 give 0x11 | 0x44 = 0x55 and usage 0x3A, together 0x3A55.
    return codes.ModifiersToHidByte(hotKey.ctrl, hotKey.alt, hotKey.shift) |
           std::uint32_t(codes.VirtualKeyToHidUsage(hotKey.virtualKey)) << 8;
}

}  // namespace

std::uint32_t PackHotKeyTable(const HotKeyChoice& keyboardSwitch, const HotKeyChoice& display) {
    // Each half fits 16 bits, so the two cannot overlap: 0x3A55 for the keyboard switch and 0x3B22
    // (Shift with F2) for the display give 0x3B223A55.
    return HotKeyBytes(keyboardSwitch) | HotKeyBytes(display) << 16;
}

func& func::GetInstance() {
    static func instance;
    return instance;
}

std::uint8_t func::VirtualKeyToHidUsage(int virtualKey) const {
    for (const KeyListEntry& key : kKeyList)
        if (key.virtualKey == virtualKey) return key.hidUsage;
    return 0;
}

std::uint8_t func::ModifiersToHidByte(bool ctrl, bool alt, bool shift) const {
    std::uint8_t bits = 0;
    // The masks share no bits, so they combine in any order: Ctrl with Shift is 0x33.
    if (ctrl) bits |= kHidCtrl;
    if (alt) bits |= kHidAlt;
    if (shift) bits |= kHidShift;
    return bits;
}
