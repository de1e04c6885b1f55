/*
 * Checks the key list and the encodings built on it against codes written out here independently.
 * The expected keys come from RegularKeys and kOtherKeys, and ExpectKey compares each with its
 * list entry and with the virtual-key lookup. Later tests cover name lookup, the two modifier
 * encodings and the 32-bit table that joins usages and modifiers for two hot keys.
 */
#include "Func.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "SysUtils.h"

namespace {

std::string Narrow(const UnicodeString& text) { return WideToUtf8(text); }

// Compares names exactly, case included, and gives -1 for an unknown name, which callers must
// check before indexing.
int IndexOfName(const UnicodeString& name) {
    for (int i = 0; i < kKeyCount; ++i)
        if (name == kKeyList[i].name) return i;
    return -1;
}

struct KeyCodes {
    UnicodeString name;
    int virtualKey;
    int hidUsage;
};

// Function keys, letters and digits follow the layout of both code sets.
std::vector<KeyCodes> RegularKeys() {
    std::vector<KeyCodes> keys;
    for (int n = 0; n < 12; ++n) keys.push_back({L"F" + std::to_wstring(n + 1), 0x70 + n, 0x3A + n});
    for (int c = 0; c < 26; ++c) keys.push_back({UnicodeString(1, wchar_t(L'A' + c)), 'A' + c, 0x04 + c});
    // HID usages run from 1 to 9 and then 0, so 1 is 0x1E and 0 is 0x27, while the virtual key of
    // a digit is its character code, 0x30 for 0. Taking the digits in HID order lets the usage
    // simply count up.
    const UnicodeString digitsInHidOrder = L"1234567890";
    for (int d = 0; d < 10; ++d) keys.push_back({digitsInHidOrder.substr(d, 1), digitsInHidOrder[d], 0x1E + d});
    return keys;
}

// The other keys, by their Windows and HID names.
const KeyCodes kOtherKeys[] = {
    {L"`", 0xC0 /*VK_OEM_3*/, 0x35 /*Grave Accent*/},     {L"-", 0xBD /*VK_OEM_MINUS*/, 0x2D},
    {L"=", 0xBB /*VK_OEM_PLUS*/, 0x2E},                   {L"[", 0xDB /*VK_OEM_4*/, 0x2F},
    {L"]", 0xDD /*VK_OEM_6*/, 0x30},                      {L";", 0xBA /*VK_OEM_1*/, 0x33},
    {L"'", 0xDE /*VK_OEM_7*/, 0x34},                      {L",", 0xBC /*VK_OEM_COMMA*/, 0x36},
    {L".", 0xBE /*VK_OEM_PERIOD*/, 0x37},                 {L"/", 0xBF /*VK_OEM_2*/, 0x38},
    {L"\\", 0xDC /*VK_OEM_5*/, 0x31 /*Backslash*/},       {L"Back", 0x08 /*VK_BACK*/, 0x2A},
    {L"Ins", 0x2D /*VK_INSERT*/, 0x49},                   {L"Del", 0x2E /*VK_DELETE*/, 0x4C},
    {L"Home", 0x24 /*VK_HOME*/, 0x4A},                    {L"End", 0x23 /*VK_END*/, 0x4D},
    {L"PgUp", 0x21 /*VK_PRIOR*/, 0x4B},                   {L"PgDn", 0x22 /*VK_NEXT*/, 0x4E},
    {L"ESC", 0x1B /*VK_ESCAPE*/, 0x29},                   {L"Enter", 0x0D /*VK_RETURN*/, 0x28},
    {L"ScrLk", 0x91 /*VK_SCROLL*/, 0x47},                 {L"Pause", 0x13 /*VK_PAUSE*/, 0x48},
};

void ExpectKey(const KeyCodes& want) {
    const int index = IndexOfName(want.name);
    // Stops before -1 could index the list. The assertion leaves only this function, so the
    // calling loop goes on to the next key.
    ASSERT_GE(index, 0) << Narrow(want.name) << " is not in the list";
    EXPECT_EQ(kKeyList[index].virtualKey, want.virtualKey) << Narrow(want.name);
    EXPECT_EQ(kKeyList[index].hidUsage, want.hidUsage) << Narrow(want.name);
    EXPECT_EQ(func::GetInstance().VirtualKeyToHidUsage(want.virtualKey), want.hidUsage) << Narrow(want.name);
}

}  // namespace

TEST(KeyList, EveryKeyHasItsVirtualKeyAndHidUsage) {
    for (const KeyCodes& key : RegularKeys()) ExpectKey(key);
    for (const KeyCodes& key : kOtherKeys) ExpectKey(key);
}

// Positions matter because the settings store a key as its index in this list: moving an entry
// would make a stored 58 select another key. Twelve function keys fill 0 to 11, ten digits 12 to
// 21, the letters 22 to 47, and the rest begin at 48.
TEST(KeyList, OrderPutsFunctionKeysDigitsLettersThenTheRest) {
    EXPECT_EQ(IndexOfName(L"F1"), 0);
    EXPECT_EQ(IndexOfName(L"1"), 12);
    EXPECT_EQ(IndexOfName(L"0"), 21);
    EXPECT_EQ(IndexOfName(L"A"), 22);
    EXPECT_EQ(IndexOfName(L"`"), 48);
    EXPECT_EQ(IndexOfName(L"\\"), 58);    // the keyboard-switch key's default
    EXPECT_EQ(IndexOfName(L"Back"), 59);  // the display key's default
    EXPECT_EQ(IndexOfName(L"Pause"), 69);
}

// Lookup by name ignores case and the usage lookup goes by virtual key, so two entries alike in
// either would make a result ambiguous. The insert reports false on such a duplicate.
TEST(KeyList, NamesAndVirtualKeysAreUniqueIgnoringCase) {
    std::set<UnicodeString> names;
    std::set<int> virtualKeys;
    for (const KeyListEntry& key : kKeyList) {
        EXPECT_TRUE(names.insert(UpperCase(key.name)).second) << Narrow(key.name);
        EXPECT_TRUE(virtualKeys.insert(key.virtualKey).second) << Narrow(key.name);
    }
}

TEST(KeyList, VirtualKeyOutsideTheListHasNoUsage) {
    // The last two values are A and Back plus 0x100. A lookup that kept just the low byte would
    // wrongly return 0x04 and 0x2A for them instead of 0, the answer for no usage.
    const int outside[] = {-1, 0, 0x10 /*VK_SHIFT*/, 0x11 /*VK_CONTROL*/, 0x20 /*VK_SPACE*/, 0x7C /*VK_F13*/,
                           0x141 /*'A' + 0x100*/, 0x108};
    for (int vk : outside) EXPECT_EQ(func::GetInstance().VirtualKeyToHidUsage(vk), 0) << "vk " << vk;
}

TEST(KeyName, LooksUpTheVirtualKeyIgnoringCase) {
    struct Case {
        const wchar_t* name;
        int want;
    };
    // Only whole names match: surrounding blanks, a prefix such as Bac or a longer word such as
    // Backspace all give -1.
    const Case cases[] = {
        {L"A", 0x41},    {L"a", 0x41},     {L"f12", 0x7B},     {L"F1", 0x70},     {L"back", 0x08},
        {L"BACK", 0x08}, {L"Esc", 0x1B},   {L"pgdn", 0x22},    {L"\\", 0xDC},     {L"0", 0x30},
        {L"", -1},       {L"F13", -1},     {L" A", -1},        {L"A ", -1},       {L"Backspace", -1},
        {L"Bac", -1},    {L"Shift", -1},   {L"\u00E4", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(VirtualKeyOfKeyName(c.name), c.want) << "name \"" << Narrow(c.name) << '"';
}

TEST(Modifiers, EncodeForTheHookAndForTheDevice) {
    struct Case {
        bool ctrl, alt, shift;
        int hook, device;
    };
    // The hook takes one bit per modifier: Alt 0x01, Ctrl 0x04, Shift 0x10. The device byte sets
    // the left and right bits of the HID modifier byte together: Ctrl 0x11, Shift 0x22, Alt 0x44.
    // Ctrl with Shift is thus 0x14 for the hook and 0x33 for the device.
    const Case cases[] = {
        {false, false, false, 0x00, 0x00}, {true, false, false, 0x04, 0x11}, {false, true, false, 0x01, 0x44},
        {false, false, true, 0x10, 0x22},  {true, true, false, 0x05, 0x55},  {true, false, true, 0x14, 0x33},
        {false, true, true, 0x11, 0x66},   {true, true, true, 0x15, 0x77},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HookModifierBits(c.ctrl, c.alt, c.shift), c.hook) << c.ctrl << c.alt << c.shift;
        EXPECT_EQ(func::GetInstance().ModifiersToHidByte(c.ctrl, c.alt, c.shift), c.device) << c.ctrl << c.alt << c.shift;
    }
}

TEST(HotKeyTable, PacksBothKeysLeastSignificantByteFirst) {
    const HotKeyChoice none{};
    // The fields are virtual key, Ctrl, Alt, Shift, in the same order as the modifier arguments
    // above.
    const HotKeyChoice ctrlBackslash{0xDC, true, false, false};
    const HotKeyChoice ctrlBack{0x08, true, false, false};
    const HotKeyChoice everythingA{0x41, true, true, true};
    const HotKeyChoice shiftF12{0x7B, false, false, true};
    const HotKeyChoice bareA{0x41, false, false, false};
    const HotKeyChoice modifiersWithoutKey{kNoVirtualKey, true, true, true};
    struct Case {
        const char* label;
        HotKeyChoice keyboardSwitch, display;
        std::uint32_t want;
    };
    // From the low byte up, the table holds modifiers and usage of the keyboard-switch key, then
    // modifiers and usage of the display key. The defaults give 0x11, 0x31, 0x11, 0x2A, hence
    // 0x2A113111. A choice without a key leaves its half zero even with modifiers ticked, and
    // equal combinations are packed twice, not rejected.
    const Case cases[] = {
        {"defaults", ctrlBackslash, ctrlBack, 0x2A113111},
        {"all modifiers, no display key", everythingA, none, 0x00000477},
        {"display key alone", none, shiftF12, 0x45220000},
        {"bare key", bareA, none, 0x00000400},
        {"same combination twice", ctrlBack, ctrlBack, 0x2A112A11},
        {"modifiers without a key", modifiersWithoutKey, modifiersWithoutKey, 0},
        {"no keys", none, none, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(PackHotKeyTable(c.keyboardSwitch, c.display), c.want) << c.label;
}
