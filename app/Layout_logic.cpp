/*
 * Turns hot-key choices into registrations with the keyboard hook and a packed table for the
 * device, loads the panel's settings from the store, and decides which controls a page shows. The
 * functions work on values and interfaces passed in and keep no state between calls. Page display
 * rests on kPageMemberships, whose rows ShowsOnPage tests one at a time.
 */
#include "Layout_logic.h"

#include <string>

#include "KWTool_logic.h"

namespace {

constexpr std::uint8_t kHotKeyValue = 1;

void RegisterHotKey(HotKeyHook& hook, std::uint32_t message, const HotKeyChoice& hotKey,
                    devicelink::DevicePort& port, const wchar_t* failureText) {
    if (hotKey.virtualKey == kNoVirtualKey) return;
    const std::uint8_t bits = HookModifierBits(hotKey.ctrl, hotKey.alt, hotKey.shift);
    if (!hook.SetHotKey(message, static_cast<std::uint32_t>(hotKey.virtualKey), kHotKeyValue, bits))
        port.DebugText(failureText);
}

}  // namespace

void ApplyHotKeys(const HotKeyChoice& keyboardSwitch, const HotKeyChoice& display, HotKeyHook& hook,
                  devicelink::DevicePort& port) {
    // A hot key whose key was taken away is skipped below, so without this its old combination
    // would stay registered.
    hook.ClearHotKey();
    RegisterHotKey(hook, WM_ZAMREL1, keyboardSwitch, port, L"SetHotKey1 falut\n");
    RegisterHotKey(hook, WM_ZAMREL2, display, port, L"SetHotKey2 falut\n");
    // One 32-bit value carries both choices, so changing either hot key rewrites the other in the
    // device as well.
    devicelink::WriteHotKeyTable(port, PackHotKeyTable(keyboardSwitch, display));
}

PanelSettings ReadPanelSettings(ProfileStore& store) {
    const KWTool& tool = KWTool::GetInstance();
    PanelSettings settings;
    HotKeySettings& keys = settings.hotKeys;
    // The order must match kConfigEntries: these eight switches take entries 0 to 7. Moving a
    // pointer would load one setting from another's entry.
    bool* const switches[] = {&keys.kbCtrl, &keys.kbAlt,  &keys.kbShift, &keys.dvCtrl,
                              &keys.dvAlt,  &keys.dvShift, &settings.show, &settings.startup};
    std::int32_t* const indexes[] = {&keys.kbKey, &keys.dvKey};

    // Runs on through both loops: it leaves the first at 8, so kbKey reads entry 8 and dvKey entry
    // 9.
    std::size_t entry = 0;
    for (bool* value : switches) {
        const ConfigEntry& e = kConfigEntries[entry++];
        *value = IsTickedValue(store.ReadValue(e.section, e.key, e.defaultValue));
    }
    for (std::int32_t* value : indexes) {
        const ConfigEntry& e = kConfigEntries[entry++];
        *value = tool.StrToInt(store.ReadValue(e.section, e.key, e.defaultValue));
    }
    return settings;
}

void WriteSwitchSetting(ProfileStore& store, const wchar_t* key, bool ticked) {
    store.WriteValue(L"Setting", key, SwitchValueText(ticked));
}

namespace {

// Pages 0, 1 and 2 give 1, 2 and 4; the 8-bit result has room for pages up to 7.
constexpr std::uint8_t PageBit(std::int32_t page) { return static_cast<std::uint8_t>(1u << page); }

constexpr std::uint8_t kOnHotKeyPage = PageBit(kHotKeyPage);
constexpr std::uint8_t kOnSettingsPage = PageBit(kSettingsPage);
constexpr std::uint8_t kOnAboutPage = PageBit(kAboutPage);

}  // namespace

// A new PageControl needs its row here: a missing row still compiles and is filled with zeros,
// which reads as chkKBCtrl on no page.
const std::array<PageMembership, kPageControlCount> kPageMemberships = {{
    {PageControl::chkKBCtrl, kOnHotKeyPage, false},
    {PageControl::chkKBAlt, kOnHotKeyPage, false},
    {PageControl::chkKBShift, kOnHotKeyPage, false},
    {PageControl::chkDVCtrl, kOnHotKeyPage, false},
    {PageControl::chkDVAlt, kOnHotKeyPage, false},
    {PageControl::chkDVShift, kOnHotKeyPage, false},
    {PageControl::lblKBCtrl, kOnHotKeyPage, false},
    {PageControl::lblKBAlt, kOnHotKeyPage, false},
    {PageControl::lblKBShift, kOnHotKeyPage, false},
    {PageControl::lblDVCtrl, kOnHotKeyPage, false},
    {PageControl::lblDVAlt, kOnHotKeyPage, false},
    {PageControl::lblDVShift, kOnHotKeyPage, false},
    {PageControl::lblKeyboardSwitch, kOnHotKeyPage, false},
    {PageControl::lblDravoOnOff, kOnHotKeyPage, false},
    {PageControl::hotKeyPageBack, kOnHotKeyPage, false},
    {PageControl::cbKBKey, kOnHotKeyPage, false},
    {PageControl::cbDVKey, kOnHotKeyPage, false},
    {PageControl::chkShow, kOnSettingsPage, false},
    {PageControl::chkStartup, kOnSettingsPage, false},
    {PageControl::lblShow, kOnSettingsPage, false},
    {PageControl::lblStartup, kOnSettingsPage, false},
    {PageControl::otherPageBack, kOnSettingsPage | kOnAboutPage, false},
    {PageControl::lblVersion, kOnAboutPage, false},
    {PageControl::btnStatus, kOnAboutPage, true},
}};

bool ShowsOnPage(const PageMembership& membership, std::int32_t page, bool debugMode) {
    // Must come before PageBit, which shifts by this number; a negative or too large shift is
    // undefined.
    if (page < kHotKeyPage || page > kAboutPage) return false;
    if (membership.debugOnly && !debugMode) return false;
    // For otherPageBack, pages is 2 | 4 = 6: page 1 gives 6 & 2 = 2 and shows it, page 0 gives 6 &
    // 1 = 0 and hides it.
    return (membership.pages & PageBit(page)) != 0;
}
