/*
 * Checks the query and command functions of the device link against a FakeDevicePort, so no device
 * library takes part. One test feeds status words in and compares the answers of the three
 * queries; the other reads the port's log and compares the whole sequence of pauses, writes and
 * reads. A new port is made for each case, so no state or log line carries over from one to the
 * next.
 */
#include "devicelink_logic.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FakeDevicePort.h"

using namespace devicelink;

TEST(DeviceStatus, EachQueryLooksAtItsOwnBit) {
    struct Case {
        std::uint32_t status;
        bool readSucceeds;
        bool keyboardInOSD, osdOn, connected;
    };
    // Bit 0 is the keyboard, bit 1 the display and bit 2 the connection: 0x5 therefore gives
    // keyboard and connected with the display off. 0xFFFFFFF8 shows that higher bits are ignored,
    // and the last two rows that a failed read answers false even when the bits are set.
    const Case cases[] = {
        {0x0, true, false, false, false},        {0x7, true, true, true, true},
        {0x1, true, true, false, false},         {0x2, true, false, true, false},
        {0x4, true, false, false, true},         {0x5, true, true, false, true},
        {0xFFFFFFF8, true, false, false, false}, {0xFFFFFFFF, true, true, true, true},
        {0x7, false, false, false, false},       {0xFFFFFFFF, false, false, false, false},
    };
    for (const Case& c : cases) {
        FakeDevicePort port;
        port.status = c.status;
        port.readSucceeds = c.readSucceeds;
        EXPECT_EQ(IsKeyBoardInOSD(port), c.keyboardInOSD) << std::hex << c.status << " read " << c.readSucceeds;
        EXPECT_EQ(IsOSDOn(port), c.osdOn) << std::hex << c.status << " read " << c.readSucceeds;
        EXPECT_EQ(IsDravoConneted(port), c.connected) << std::hex << c.status << " read " << c.readSucceeds;
    }
}

// Selector first, then data; the pause before queries and commands only; the
// second call made whatever the first returned.
TEST(DeviceCalls, EveryOperationMakesItsExactSequence) {
    struct Case {
        const char* label;
        std::function<void(DevicePort&)> operation;
        std::vector<std::string> calls;
    };
    // The last two rows mix the two selectors: since 11 and 10 both go with the data function
    // 13060001, an operation has to set its own selector again rather than rely on the one left by
    // the call before.
    const Case cases[] = {
        {"IsKeyBoardInOSD", [](DevicePort& p) { IsKeyBoardInOSD(p); },
         {"pause 300", "set 13060002 11", "get 13060001"}},
        {"IsOSDOn", [](DevicePort& p) { IsOSDOn(p); }, {"pause 300", "set 13060002 11", "get 13060001"}},
        {"IsDravoConneted", [](DevicePort& p) { IsDravoConneted(p); },
         {"pause 300", "set 13060002 11", "get 13060001"}},
        {"SwitchKeyboard", [](DevicePort& p) { SwitchKeyboard(p); },
         {"pause 300", "set 13060002 11", "set 13060001 1"}},
        {"SwitchOSD", [](DevicePort& p) { SwitchOSD(p); },
         {"debug SwitchOSD\n", "pause 300", "set 13060002 11", "set 13060001 2"}},
        {"WriteHotKeyTable", [](DevicePort& p) { WriteHotKeyTable(p, 0x2A113111); },
         {"set 13060002 10", "set 13060001 2a113111"}},
        {"table write after a query", [](DevicePort& p) { IsOSDOn(p); WriteHotKeyTable(p, 0); },
         {"pause 300", "set 13060002 11", "get 13060001", "set 13060002 10", "set 13060001 0"}},
        {"query after a table write", [](DevicePort& p) { WriteHotKeyTable(p, 0); IsOSDOn(p); },
         {"set 13060002 10", "set 13060001 0", "pause 300", "set 13060002 11", "get 13060001"}},
    };
    for (bool writesSucceed : {true, false}) {
        for (const Case& c : cases) {
            FakeDevicePort port;
            port.writesSucceed = writesSucceed;
            port.readSucceeds = writesSucceed;
            c.operation(port);
            EXPECT_EQ(port.log, c.calls) << c.label << (writesSucceed ? "" : ", every call failing");
        }
    }
}
