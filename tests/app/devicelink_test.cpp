// The device link against the VYACPI stand-in, through the ordinal import library.
#include "devicelink.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"

using namespace devicelink;

namespace {

// The stand-in's log lines of the device library, without its own notifications.
std::vector<std::string> DeviceCalls(const UnicodeString& logPath) {
    std::ifstream log(WideToUtf8(logPath));
    std::vector<std::string> calls;
    for (std::string line; std::getline(log, line);) {
        // With position 0, rfind can match only at the start of the line, so this is a prefix test
        // that does not search the rest.
        if (line.rfind("VYACPI ", 0) == 0 && line.rfind("VYACPI Notify", 0) != 0) calls.push_back(line);
    }
    return calls;
}

}  // namespace

TEST(DeviceLink, QueriesAndCommandsReachTheLibraryByOrdinalInProtocolOrder) {
    testfiles::TempFolder folder;
    const UnicodeString logPath = folder.Write(L"sim.log", {});
    // Set before InitializeDeviceLibrary, because the list below begins with the Initialize line
    // and that call has to find the log path already in place.
    ASSERT_TRUE(SetEnvironmentVariableW(L"DRAVO_SIM_LOG", logPath.c_str()));

    InitializeDeviceLibrary();
    SystemDevicePort port;
    EXPECT_TRUE(IsDravoConneted(port));
    EXPECT_FALSE(IsOSDOn(port));
    SwitchOSD(port);
    SwitchKeyboard(port);
    EXPECT_TRUE(IsKeyBoardInOSD(port));
    WriteHotKeyTable(port, 0x2A113111);

    // The read values explain the answers: 0x4 has only the connection bit, so the device is
    // connected with its display off. After the commands 2 and 1 the word is 0x7, with the display
    // and keyboard bits set as well. SwitchOSD comes first because the keyboard stays with Windows
    // while the display is off.
    const std::vector<std::string> want = {
        "VYACPI Initialize -> result=0x1",
        "VYACPI Write function=0x13060002 value=0x11 flag=0x1 -> result=0x1",
        "VYACPI Read function=0x13060001 -> result=0x1 value=0x4",
        "VYACPI Write function=0x13060002 value=0x11 flag=0x1 -> result=0x1",
        "VYACPI Read function=0x13060001 -> result=0x1 value=0x4",
        "VYACPI Write function=0x13060002 value=0x11 flag=0x1 -> result=0x1",
        "VYACPI Write function=0x13060001 value=0x2 flag=0x1 -> result=0x1",
        "VYACPI Write function=0x13060002 value=0x11 flag=0x1 -> result=0x1",
        "VYACPI Write function=0x13060001 value=0x1 flag=0x1 -> result=0x1",
        "VYACPI Write function=0x13060002 value=0x11 flag=0x1 -> result=0x1",
        "VYACPI Read function=0x13060001 -> result=0x1 value=0x7",
        "VYACPI Write function=0x13060002 value=0x10 flag=0x1 -> result=0x1",
        "VYACPI Write function=0x13060001 value=0x2A113111 flag=0x1 -> result=0x1",
    };
    EXPECT_EQ(DeviceCalls(logPath), want);
}

TEST(DeviceLink, AFailedReadLeavesTheWordAndAnswersFalse) {
    InitializeDeviceLibrary();
    // A nonzero mark, so that a failed read that cleared the word would be noticed.
    std::uint32_t word = 0x55;
    ASSERT_TRUE(SetDeviceValue(devicelink::kFunctionSelector, devicelink::kSelectHotKeyTable));
    EXPECT_FALSE(GetDeviceValue(devicelink::kFunctionData, &word)) << "the table cannot be read back";
    EXPECT_EQ(word, 0x55u);
}
