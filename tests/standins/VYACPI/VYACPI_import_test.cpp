// VYACPI.dll reached through libVYACPI.a, by ordinal, as the program reaches it.
#include <windows.h>

#include <gtest/gtest.h>

#include "SimTestSupport.h"
#include "VYACPI.h"

namespace {

// A write to kSelector chooses what later accesses to kData mean: after 0x10 a write there stores
// the hot key table, after 0x11 it is a command and a read gives the status.
constexpr DWORD kSelector = 0x13060002;
constexpr DWORD kData = 0x13060001;

// The lowest bit alone tells success; the other bits of the result are ignored.
bool Succeeded(DWORD result) { return (result & 1) != 0; }

}  // namespace

TEST(VYACPIImport, ReachesTheDeviceByOrdinalAndLogsTheProtocol) {
    // Comes before the log is set up, because the writes and reads it makes would otherwise stand
    // in the list compared at the end.
    simtest::PutDeviceInStartingState(VyAcpiWrite, VyAcpiRead);
    simtest::TempLog log;
    ASSERT_NE(GetModuleHandleW(L"VYACPI.dll"), nullptr);

    EXPECT_TRUE(Succeeded(VyAcpiInitialize()));
    EXPECT_TRUE(Succeeded(VyAcpiWrite(kSelector, 0x10, 1)));
    EXPECT_TRUE(Succeeded(VyAcpiWrite(kData, 0x2A113111, 1)));
    EXPECT_TRUE(Succeeded(VyAcpiWrite(kSelector, 0x11, 1)));
    EXPECT_TRUE(Succeeded(VyAcpiWrite(kData, 2, 1)));
    DWORD status = 0;
    EXPECT_TRUE(Succeeded(VyAcpiRead(kData, &status)));
    // 0x6 is 0x2 for the OSD and 0x4 for the connection.
    EXPECT_EQ(status, 0x6u) << "the OSD on, the device connected";
    // A read without a place for the word fails, and its log line ends after the result, with no
    // value.
    EXPECT_FALSE(Succeeded(VyAcpiRead(kData, nullptr)));
    EXPECT_FALSE(Succeeded(VyAcpiWrite(0x13060003, 1, 1)));

    const std::vector<std::string> want = {
        "VYACPI Initialize -> result=0x1",
        "VYACPI Write function=0x13060002 value=0x10 flag=0x1 -> result=0x1",
        "VYACPI Write function=0x13060001 value=0x2A113111 flag=0x1 -> result=0x1",
        "VYACPI Write function=0x13060002 value=0x11 flag=0x1 -> result=0x1",
        "VYACPI Write function=0x13060001 value=0x2 flag=0x1 -> result=0x1",
        "VYACPI Read function=0x13060001 -> result=0x1 value=0x6",
        "VYACPI Read function=0x13060001 -> result=0x0",
        "VYACPI Write function=0x13060003 value=0x1 flag=0x1 -> result=0x0",
    };
    EXPECT_EQ(log.Lines(), want);
}

// The connection is read on the library's first call: this test has a device of its own.
TEST(VYACPIImport, ADisconnectedDeviceAnswersAnEmptyStatusAndTakesNoCommand) {
    // Must be set before the fresh copy is loaded and called. Being declared first, it is also
    // restored last, after the copy is unloaded.
    simtest::ScopedEnvironment disconnected(L"DRAVO_SIM_CONNECTED", L"0");
    simtest::FreshLibrary device(L"VYACPI.dll");
    ASSERT_NE(device.get(), nullptr);
    const auto initialize = simtest::EntryPoint<decltype(&VyAcpiInitialize)>(device.get(), MAKEINTRESOURCEA(1));
    const auto write = simtest::EntryPoint<decltype(&VyAcpiWrite)>(device.get(), MAKEINTRESOURCEA(2));
    const auto read = simtest::EntryPoint<decltype(&VyAcpiRead)>(device.get(), MAKEINTRESOURCEA(3));
    ASSERT_TRUE(initialize && write && read);
    initialize();
    // Selecting works without a device; it is the command after it that is refused.
    EXPECT_TRUE(Succeeded(write(kSelector, 0x11, 1)));
    EXPECT_FALSE(Succeeded(write(kData, 2, 1)));
    // Starts with all bits set, so a zero afterwards proves that the read wrote the word.
    DWORD status = 0xFFFFFFFF;
    EXPECT_TRUE(Succeeded(read(kData, &status)));
    EXPECT_EQ(status, 0u);
}

TEST(VYACPIImport, WithoutASubscriptionARoutingChangeReachesNoWindow) {
    simtest::PutDeviceInStartingState(VyAcpiWrite, VyAcpiRead);
    simtest::TempLog log;
    VyAcpiInitialize();
    VyAcpiWrite(kSelector, 0x11, 1);
    VyAcpiWrite(kData, 2, 1);
    // The command succeeds although there is no window to tell: the change happens, and the log
    // shows a message that was not posted.
    EXPECT_TRUE(Succeeded(VyAcpiWrite(kData, 1, 1)));
    DWORD status = 0;
    VyAcpiRead(kData, &status);
    EXPECT_EQ(status, 0x7u);
    // Exactly one line is wanted, so switching the OSD on just before must not have tried to
    // notify.
    EXPECT_EQ(log.LinesStartingWith("VYACPI Notify"),
              std::vector<std::string>{"VYACPI Notify window=0x0 message=0x8100 lparam=0xA0020001 -> posted=0"});
}
