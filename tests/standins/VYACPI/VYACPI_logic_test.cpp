/*
 * Drives the simulated device through scripts of writes and reads and compares each answer. A
 * script is a list of accesses run in order on one new device, so each access depends on the
 * selector and the switches left by those before it. Small builders turn the accesses into
 * readable steps, and RunScript plays them and names the script and the step when one fails. The
 * hot key table is outside what a script can see, so it is checked on devices driven directly.
 */
#include "VYACPI_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vyacpi;

namespace {

// A word that no expected status equals, so a failed read that writes anyway is noticed.
constexpr std::uint32_t kUntouched = 0xDEADBEEF;

// One access to the device and what it must answer. For a read, value is the word
// expected on success; a failed read must leave the word alone.
struct Access {
    enum Kind { Write, Read } kind;
    std::uint32_t function;
    std::uint32_t value;
    bool ok;
    // Whether a write must report a change of the keyboard's routing. It is compared for writes
    // only, so reads leave it at its default.
    bool notify = false;
};

// Selecting never counts as a routing change, so notify stays false whether or not the selector is
// accepted.
Access Select(std::uint32_t selector, bool ok = true) { return {Access::Write, kFunctionSelector, selector, ok}; }
Access Command(std::uint32_t command, bool ok, bool notify) {
    return {Access::Write, kFunctionData, command, ok, notify};
}
Access Status(std::uint32_t status) { return {Access::Read, kFunctionData, status, true}; }
// The value 0 is only a filler: for a failed read RunScript compares the word with kUntouched
// instead.
Access ReadFails(std::uint32_t function = kFunctionData) { return {Access::Read, function, 0, false}; }

struct Script {
    const char* name;
    bool connected;
    std::vector<Access> accesses;
};

void RunScript(const Script& script) {
    // A device for each script, so no state passes from one script to the next.
    DeviceSimulation device(script.connected);
    for (std::size_t i = 0; i < script.accesses.size(); ++i) {
        const Access& a = script.accesses[i];
        const std::string where = std::string(script.name) + ", access " + std::to_string(i);
        if (a.kind == Access::Write) {
            const WriteResult r = device.Write(a.function, a.value);
            EXPECT_EQ(r.ok, a.ok) << where;
            EXPECT_EQ(r.routingChanged, a.notify) << where;
        } else {
            // Set anew for each read, so a value from an earlier read cannot pass for this one's
            // answer.
            std::uint32_t word = kUntouched;
            EXPECT_EQ(device.Read(a.function, word), a.ok) << where;
            EXPECT_EQ(word, a.ok ? a.value : kUntouched) << where;
        }
    }
}

constexpr std::uint32_t kConnected = kStatusConnected;
constexpr std::uint32_t kOsd = kStatusOSDOn;
constexpr std::uint32_t kRouted = kStatusKeyboardRouted;

}  // namespace

TEST(DeviceSimulation, CommandsSwitchTheOsdAndTheKeyboard) {
    // Command 1 and command 2 are toggles. Command 1 succeeds even with the OSD off, but then
    // moves nothing and reports no change. Command 2 reports a change only when it takes the
    // keyboard back: after commands 2 and 1 the keyboard is routed, so the next 2 clears both bits
    // and notifies, while in the plain on and off script it never does.
    const Script scripts[] = {
        {"starts with the OSD off and the keyboard with Windows", true, {Select(0x11), Status(kConnected)}},
        {"command 2 switches the OSD on and off", true,
         {Select(0x11), Command(2, true, false), Status(kConnected | kOsd), Command(2, true, false),
          Status(kConnected)}},
        {"command 1 moves the keyboard only while the OSD is on", true,
         {Select(0x11), Command(1, true, false), Status(kConnected), Command(2, true, false),
          Command(1, true, true), Status(kConnected | kOsd | kRouted), Command(1, true, true),
          Status(kConnected | kOsd)}},
        {"switching the OSD off gives the keyboard back", true,
         {Select(0x11), Command(2, true, false), Command(1, true, true), Command(2, true, true),
          Status(kConnected), Command(1, true, false), Status(kConnected)}},
        {"unknown commands fail and change nothing", true,
         {Select(0x11), Command(2, true, false), Command(0, false, false), Command(3, false, false),
          Command(0xFFFFFFFF, false, false), Status(kConnected | kOsd)}},
    };
    for (const Script& s : scripts) RunScript(s);
}

TEST(DeviceSimulation, TheSelectorDecidesWhatTheDataFunctionMeans) {
    // The data function fails until a known selector is written. A refused selector also drops the
    // one before it: after 0x11 and then 0x12, reads and commands fail until 0x11 is selected
    // again. An unknown function number, in contrast, leaves the selection alone, which the last
    // status read shows.
    const Script scripts[] = {
        {"nothing selected yet", true,
         {ReadFails(), {Access::Write, kFunctionData, 2, false}, Select(0x11), Status(kConnected)}},
        {"the selector stays for later accesses", true,
         {Select(0x11), Status(kConnected), Status(kConnected), Command(2, true, false), Command(2, true, false),
          Status(kConnected)}},
        {"with the table selected a write stores the table, not a command", true,
         {Select(0x10), {Access::Write, kFunctionData, 2, true}, Select(0x11), Status(kConnected)}},
        {"the table cannot be read as the status", true, {Select(0x11), Select(0x10), ReadFails()}},
        {"an unknown selector fails and selects nothing", true,
         {Select(0x11), Select(0x12, false), ReadFails(), Command(2, false, false), Select(0x11),
          Status(kConnected)}},
        {"other functions fail", true,
         {Select(0x11), ReadFails(kFunctionSelector), ReadFails(0x13060003),
          {Access::Write, 0x13060003, 0x11, false}, {Access::Write, 0, 0, false}, Status(kConnected)}},
    };
    for (const Script& s : scripts) RunScript(s);
}

TEST(DeviceSimulation, KeepsTheHotKeyTableWrittenWithItsSelector) {
    DeviceSimulation device(true);
    ASSERT_TRUE(device.Write(kFunctionSelector, kSelectHotKeyTable).ok);
    ASSERT_TRUE(device.Write(kFunctionData, 0x2A113111).ok);
    EXPECT_EQ(device.HotKeyTable(), 0x2A113111u);

    // The same data function now takes a command, and the table written before must survive it.
    ASSERT_TRUE(device.Write(kFunctionSelector, kSelectCommandStatus).ok);
    ASSERT_TRUE(device.Write(kFunctionData, kCommandSwitchOSD).ok);
    EXPECT_EQ(device.HotKeyTable(), 0x2A113111u) << "a command is no table";
}

TEST(DeviceSimulation, WithoutTheDeviceOnlyAnEmptyStatusAnswers) {
    // Without the device the status is a successful read of 0, so even the connected bit is
    // missing, and the refused commands must leave it so.
    const Script scripts[] = {
        {"status without the device", false, {Select(0x11), Status(0)}},
        {"commands fail and change nothing", false,
         {Select(0x11), Command(2, false, false), Status(0), Command(1, false, false), Status(0)}},
        {"the table is not taken", false, {Select(0x10), {Access::Write, kFunctionData, 0x2A113111, false}}},
    };
    for (const Script& s : scripts) RunScript(s);

    // The script shows that the write is refused; this shows that the refused value was not kept
    // either.
    DeviceSimulation device(false);
    device.Write(kFunctionSelector, kSelectHotKeyTable);
    device.Write(kFunctionData, 0x2A113111);
    EXPECT_EQ(device.HotKeyTable(), 0u);
}
