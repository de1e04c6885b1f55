/*
 * Checks the panel's settings and page rules without a window, a device or a file. ApplyHotKeys is
 * given two key choices, a FakeHook and a fake port, and the calls it makes are compared line by
 * line with the expected ones. ReadPanelSettings and WriteSwitchSetting work on a FakeStore, which
 * keeps the values and also records the requests, so both the result and the order of access can
 * be checked. The page tests pass kPageMemberships through ShowsOnPage and turn the controls into
 * names, which works only while the table and the name list follow the numbering of the control
 * enum.
 */
#include "Layout_logic.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "FakeDevicePort.h"
#include "KWTool_logic.h"

namespace {

// Logs into the device port's log, so the test sees one order of calls.
class FakeHook final : public HotKeyHook {
public:
    // Keeps a reference, not a copy, so the log must outlive the hook; the test declares the port
    // before the hook for that reason.
    explicit FakeHook(std::vector<std::string>& log) : FLog(log) {}
    bool accepts = true;

    void ClearHotKey() override { FLog.push_back("clear"); }
    // The call is logged before the answer is given, so a refused registration still appears in
    // the log, followed by whatever the caller does about it.
    bool SetHotKey(std::uint32_t message, std::uint32_t virtualKey, std::uint8_t value,
                   std::uint8_t modifierBits) override {
        FLog.push_back("hook " + HexText(message) + " " + HexText(virtualKey) + " " + HexText(value) + " " +
                       HexText(modifierBits));
        return accepts;
    }

private:
    std::vector<std::string>& FLog;
};

// config.ini as a map; a missing entry reads as its default.
class FakeStore final : public ProfileStore {
public:
    // Keyed by string objects made from the section and key, so a lookup compares text and not the
    // addresses of the literals.
    std::map<std::pair<UnicodeString, UnicodeString>, UnicodeString> values;
    std::vector<std::string> log;

    UnicodeString ReadValue(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue) override {
        log.push_back("read " + WideToUtf8(section) + " " + WideToUtf8(key) + " " + WideToUtf8(defaultValue));
        const auto found = values.find({section, key});
        return found == values.end() ? defaultValue : found->second;
    }
    // Updates the map as well as the log, so a later ReadValue on the same store returns what was
    // written.
    void WriteValue(const wchar_t* section, const wchar_t* key, const UnicodeString& value) override {
        log.push_back("write " + WideToUtf8(section) + " " + WideToUtf8(key) + " " + WideToUtf8(value));
        values[{section, key}] = value;
    }
};

// The choices used by several cases. The first member is a Windows virtual key code: 0xDC is the
// backslash key on a US layout and 0x08 is Backspace.
const HotKeyChoice kNone{};
const HotKeyChoice kCtrlBackslash{0xDC, true, false, false};
const HotKeyChoice kCtrlBack{0x08, true, false, false};

}  // namespace

// Pins the order: the old keys are cleared first, then the keyboard switch and the display key are
// registered, and the device table comes last. A refused key adds a debug text but stops neither
// the second key nor the table.
TEST(ApplyHotKeys, ClearsRegistersTheKeysThatAreSetThenWritesTheTable) {
    struct Case {
        const char* label;
        HotKeyChoice keyboardSwitch, display;
        bool hookAccepts;
        std::vector<std::string> calls;
    };
    // The last value holds both keys, the display key in the upper 16 bits and the keyboard switch
    // in the lower. Each half is a key byte followed by a modifier byte: in 2a113111, 2a11 is
    // Ctrl+Back and 3111 is Ctrl+backslash. A bare key has modifier byte 00, as in 4500, and all
    // three modifiers give 77, as in 0477. A choice without a key leaves its half zero even when
    // its modifiers are ticked, as the last case shows.
    const Case cases[] = {
        {"defaults", kCtrlBackslash, kCtrlBack, true,
         {"clear", "hook 8065 dc 1 4", "hook 8066 8 1 4", "set 13060002 10", "set 13060001 2a113111"}},
        {"both refused: texts, and the table still written", kCtrlBackslash, kCtrlBack, false,
         {"clear", "hook 8065 dc 1 4", "debug SetHotKey1 falut\n", "hook 8066 8 1 4", "debug SetHotKey2 falut\n",
          "set 13060002 10", "set 13060001 2a113111"}},
        {"no keyboard-switch key", kNone, kCtrlBack, true,
         {"clear", "hook 8066 8 1 4", "set 13060002 10", "set 13060001 2a110000"}},
        {"all modifiers, no display key", {0x41, true, true, true}, kNone, true,
         {"clear", "hook 8065 41 1 15", "set 13060002 10", "set 13060001 477"}},
        {"bare display key", kNone, {0x7B, false, false, false}, true,
         {"clear", "hook 8066 7b 1 0", "set 13060002 10", "set 13060001 45000000"}},
        {"same combination twice", kCtrlBack, kCtrlBack, true,
         {"clear", "hook 8065 8 1 4", "hook 8066 8 1 4", "set 13060002 10", "set 13060001 2a112a11"}},
        {"no keys", {kNoVirtualKey, true, true, true}, kNone, false, {"clear", "set 13060002 10", "set 13060001 0"}},
    };
    for (const Case& c : cases) {
        // A fresh port per case, since its log is compared as a whole and lines of an earlier case
        // would break the match.
        FakeDevicePort port;
        FakeHook hook(port.log);
        hook.accepts = c.hookAccepts;
        ApplyHotKeys(c.keyboardSwitch, c.display, hook, port);
        EXPECT_EQ(port.log, c.calls) << c.label;
    }
}

// With no values in the store, the default passed with each read comes back, so this pins the
// defaults themselves: Ctrl alone for both keys, and list indexes 58 and 59.
TEST(PanelSettings, MissingFileGivesTheDefaultsReadInOrder) {
    FakeStore store;
    const PanelSettings settings = ReadPanelSettings(store);
    EXPECT_TRUE(settings.hotKeys.kbCtrl && settings.hotKeys.dvCtrl);
    EXPECT_FALSE(settings.hotKeys.kbAlt || settings.hotKeys.kbShift || settings.hotKeys.dvAlt ||
                 settings.hotKeys.dvShift || settings.show || settings.startup);
    EXPECT_EQ(settings.hotKeys.kbKey, 58);
    EXPECT_EQ(settings.hotKeys.dvKey, 59);
    const std::vector<std::string> reads = {
        "read HotKey KB_Ctrl 1",  "read HotKey KB_Alt 0",   "read HotKey KB_Shift 0", "read HotKey DV_Ctrl 1",
        "read HotKey DV_Alt 0",   "read HotKey DV_Shift 0", "read Setting Show 0",    "read Setting Startup 0",
        "read HotKey KB_Key 58",  "read HotKey DV_Key 59",
    };
    EXPECT_EQ(store.log, reads);
}

// Ticks one entry per round and expects exactly the field at the same position to be true. With
// KB_Alt set to 1, for example, field 1 must be true and the other seven false, so two entries
// read into each other's fields are caught. The two arrays must therefore keep the same order and
// length.
TEST(PanelSettings, EachEntryReachesItsOwnValue) {
    using Field = std::function<bool(const PanelSettings&)>;
    const std::pair<const wchar_t*, const wchar_t*> entries[] = {
        {L"HotKey", L"KB_Ctrl"}, {L"HotKey", L"KB_Alt"},  {L"HotKey", L"KB_Shift"}, {L"HotKey", L"DV_Ctrl"},
        {L"HotKey", L"DV_Alt"},  {L"HotKey", L"DV_Shift"}, {L"Setting", L"Show"},   {L"Setting", L"Startup"},
    };
    const Field fields[] = {
        [](const PanelSettings& s) { return s.hotKeys.kbCtrl; }, [](const PanelSettings& s) { return s.hotKeys.kbAlt; },
        [](const PanelSettings& s) { return s.hotKeys.kbShift; }, [](const PanelSettings& s) { return s.hotKeys.dvCtrl; },
        [](const PanelSettings& s) { return s.hotKeys.dvAlt; }, [](const PanelSettings& s) { return s.hotKeys.dvShift; },
        [](const PanelSettings& s) { return s.show; },           [](const PanelSettings& s) { return s.startup; },
    };
    for (std::size_t ticked = 0; ticked < std::size(entries); ++ticked) {
        FakeStore store;
        // Zeros are stored explicitly because KB_Ctrl and DV_Ctrl default to 1 and would otherwise
        // read as ticked in every round.
        for (const auto& entry : entries) store.values[{entry.first, entry.second}] = L"0";
        store.values[{entries[ticked].first, entries[ticked].second}] = L"1";
        store.values[{L"HotKey", L"KB_Key"}] = L"3";
        store.values[{L"HotKey", L"DV_Key"}] = L"4";
        const PanelSettings settings = ReadPanelSettings(store);
        for (std::size_t i = 0; i < std::size(fields); ++i)
            EXPECT_EQ(fields[i](settings), i == ticked) << WideToUtf8(entries[ticked].second) << " ticked, field " << i;
        EXPECT_EQ(settings.hotKeys.kbKey, 3);
        EXPECT_EQ(settings.hotKeys.dvKey, 4);
    }
}

// A box is ticked only when its text reads as the number 1, so 2 and -1 leave it unticked. Text
// after the digits is ignored, so "1abc" gives 1, while "abc" gives 0. A number too large for 32
// bits stops at 2147483647. Indexes are passed on without a range check: -1 and 70 come back
// unchanged.
TEST(PanelSettings, OddValuesReadAsUntickedOrAsTheirNumber) {
    struct Case {
        const wchar_t* value;
        bool ticked;
        std::int32_t index;
    };
    const Case cases[] = {
        {L"2", false, 2},  {L"-1", false, -1}, {L"abc", false, 0}, {L"", false, 0},       {L"01", true, 1},
        {L"+1", true, 1},  {L" 1", true, 1},   {L"1abc", true, 1}, {L"70", false, 70},
        {L"99999999999", false, 2147483647},
    };
    for (const Case& c : cases) {
        FakeStore store;
        store.values[{L"HotKey", L"KB_Ctrl"}] = c.value;
        store.values[{L"Setting", L"Startup"}] = c.value;
        store.values[{L"HotKey", L"DV_Key"}] = c.value;
        const PanelSettings settings = ReadPanelSettings(store);
        EXPECT_EQ(settings.hotKeys.kbCtrl, c.ticked) << WideToUtf8(c.value);
        EXPECT_EQ(settings.startup, c.ticked) << WideToUtf8(c.value);
        EXPECT_EQ(settings.hotKeys.dvKey, c.index) << WideToUtf8(c.value);
    }
}

TEST(PanelSettings, SwitchSettingIsWrittenAtOnceAsOneOrZero) {
    FakeStore store;
    WriteSwitchSetting(store, L"Show", true);
    WriteSwitchSetting(store, L"Startup", false);
    EXPECT_EQ(store.log, (std::vector<std::string>{"write Setting Show 1", "write Setting Startup 0"}));
}

namespace {

// Indexed by the control's enum value, so the order here must follow the enum; a name out of place
// would label the wrong control.
const char* const kPageControlNames[kPageControlCount] = {
    "chkKBCtrl",  "chkKBAlt",   "chkKBShift",  "chkDVCtrl",     "chkDVAlt",     "chkDVShift",
    "lblKBCtrl",  "lblKBAlt",   "lblKBShift",  "lblDVCtrl",     "lblDVAlt",     "lblDVShift",
    "lblKeyboardSwitch", "lblDravoOnOff", "hotKeyPageBack", "cbKBKey", "cbDVKey",
    "chkShow",    "chkStartup", "lblShow",     "lblStartup",    "otherPageBack", "lblVersion", "btnStatus"};

// The names come out in table order, which is why the expected lists must be written in that order
// too.
std::vector<std::string> ShownOn(std::int32_t page, bool debugMode) {
    std::vector<std::string> shown;
    for (const PageMembership& membership : kPageMemberships)
        if (ShowsOnPage(membership, page, debugMode))
            shown.push_back(kPageControlNames[static_cast<std::size_t>(membership.control)]);
    return shown;
}

}  // namespace

// Entry i must describe control i, which rules out both gaps and doubles. Debug mode is on because
// btnStatus shows on no page without it.
TEST(PageControls, EachIsListedOnceAndShowsOnSomePage) {
    for (std::size_t i = 0; i < kPageControlCount; ++i) {
        const PageMembership& membership = kPageMemberships[i];
        EXPECT_EQ(static_cast<std::size_t>(membership.control), i) << "entry " << i;
        bool shown = false;
        for (std::int32_t page = kHotKeyPage; page <= kAboutPage; ++page) shown |= ShowsOnPage(membership, page, true);
        EXPECT_TRUE(shown) << kPageControlNames[i];
    }
}

// Pages outside 0 to 2, negative ones included, must show nothing. otherPageBack belongs to both
// page 1 and page 2, and debug mode changes page 2 alone.
TEST(PageControls, EachPageShowsItsOwnControlsOnly) {
    struct Case {
        std::int32_t page;
        bool debugMode;
        std::vector<std::string> shown;
    };
    const std::vector<std::string> hotKeyPage = {
        "chkKBCtrl", "chkKBAlt", "chkKBShift", "chkDVCtrl", "chkDVAlt", "chkDVShift", "lblKBCtrl", "lblKBAlt",
        "lblKBShift", "lblDVCtrl", "lblDVAlt", "lblDVShift", "lblKeyboardSwitch", "lblDravoOnOff", "hotKeyPageBack",
        "cbKBKey", "cbDVKey"};
    const std::vector<std::string> settingsPage = {"chkShow", "chkStartup", "lblShow", "lblStartup", "otherPageBack"};
    const Case cases[] = {
        {0, false, hotKeyPage},
        {0, true, hotKeyPage},
        {1, false, settingsPage},
        {1, true, settingsPage},
        {2, false, {"otherPageBack", "lblVersion"}},
        {2, true, {"otherPageBack", "lblVersion", "btnStatus"}},
        {3, true, {}},
        {-1, true, {}},
        {8, true, {}},
        {31, true, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ShownOn(c.page, c.debugMode), c.shown) << "page " << c.page << " debug " << c.debugMode;
}
