#pragma once
// The panel's hot-key application and settings file work, apart from its
// controls and the platform: the controls' states come in as values, the
// keyboard-hook library as a HotKeyHook, config.ini as a ProfileStore.
#include <array>
#include <cstddef>
#include <cstdint>

#include "Func.h"
#include "Types.h"
#include "devicelink_logic.h"

// Messages the keyboard-hook library delivers for the two hot keys.
constexpr std::uint32_t WM_ZAMREL1 = 0x8065;   // keyboard switch
constexpr std::uint32_t WM_ZAMREL2 = 0x8066;   // display on/off

// The keyboard-hook library, with the receiving window already bound.
class HotKeyHook {
public:
    virtual void ClearHotKey() = 0;
    // True when the combination is registered.
    virtual bool SetHotKey(std::uint32_t message, std::uint32_t virtualKey, std::uint8_t value,
                           std::uint8_t modifierBits) = 0;

protected:
    ~HotKeyHook() = default;
};

// Clears every registration, registers each hot key that has a key (writing
// "SetHotKey1 falut\n" or "SetHotKey2 falut\n" when one is refused), then writes
// the device's hot-key table whatever the registrations gave.
void ApplyHotKeys(const HotKeyChoice& keyboardSwitch, const HotKeyChoice& display, HotKeyHook& hook,
                  devicelink::DevicePort& port);

// The values of config.ini as the panel's boxes show them.
struct HotKeySettings {
    bool kbCtrl = false;
    bool kbAlt = false;
    bool kbShift = false;
    bool dvCtrl = false;
    bool dvAlt = false;
    bool dvShift = false;
    std::int32_t kbKey = -1;   // index in the key list; -1 when none is chosen
    std::int32_t dvKey = -1;
};

struct PanelSettings {
    HotKeySettings hotKeys;
    bool show = false;
    bool startup = false;
};

// config.ini through the profile-string functions: a missing file, section or
// key reads as the default given.
class ProfileStore {
public:
    virtual UnicodeString ReadValue(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue) = 0;
    virtual void WriteValue(const wchar_t* section, const wchar_t* key, const UnicodeString& value) = 0;

protected:
    ~ProfileStore() = default;
};

// Reads all ten entries, in their order, each with its default.
PanelSettings ReadPanelSettings(ProfileStore& store);
// Writes Show or Startup of section Setting at once.
void WriteSwitchSetting(ProfileStore& store, const wchar_t* key, bool ticked);

// The controls that belong to pages; every other control of the panel shows on all
// of them. Named as the panel's fields.
enum class PageControl : std::uint8_t {
    chkKBCtrl, chkKBAlt, chkKBShift, chkDVCtrl, chkDVAlt, chkDVShift,
    lblKBCtrl, lblKBAlt, lblKBShift, lblDVCtrl, lblDVAlt, lblDVShift,
    lblKeyboardSwitch, lblDravoOnOff, hotKeyPageBack, cbKBKey, cbDVKey,
    chkShow, chkStartup, lblShow, lblStartup,
    otherPageBack, lblVersion, btnStatus,   // btnStatus stays last
};
constexpr std::size_t kPageControlCount = static_cast<std::size_t>(PageControl::btnStatus) + 1;

constexpr std::int32_t kHotKeyPage = 0;
constexpr std::int32_t kSettingsPage = 1;
constexpr std::int32_t kAboutPage = 2;

// The pages a control shows on, one bit a page; debugOnly: only in debug mode.
struct PageMembership {
    PageControl control;
    std::uint8_t pages;
    bool debugOnly;
};

// Every page control once, in their order: the page's controls are hidden and then
// shown in it.
extern const std::array<PageMembership, kPageControlCount> kPageMemberships;

bool ShowsOnPage(const PageMembership& membership, std::int32_t page, bool debugMode);
