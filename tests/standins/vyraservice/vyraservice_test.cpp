// The service stand-in and the device stand-in together, linked through their
// import libraries as the program links them.
#include <windows.h>

#include <gtest/gtest.h>

#include "SimTestSupport.h"
#include "VYACPI.h"
#include "vyraservice.h"

namespace {

constexpr wchar_t kId[] = L"DCA9F97F-3ED4-4b5c-A2CD-AB5C7422696C";
constexpr LPARAM kNotification = static_cast<LPARAM>(static_cast<ULONG_PTR>(0xA0020001u));

void Command(DWORD command) {
    VyAcpiWrite(0x13060002, 0x11, 1);
    VyAcpiWrite(0x13060001, command, 1);
}

void StartingState() { simtest::PutDeviceInStartingState(VyAcpiWrite, VyAcpiRead); }

std::size_t Notifications(HWND window) {
    std::size_t count = 0;
    for (const simtest::Posted& p : simtest::TakePosted(window))
        if (p.lParam == kNotification) ++count;
    return count;
}

}  // namespace

// The refusals are counted from the first call of the library: this test has a
// service of its own.
TEST(Vyraservice, RefusesAsToldThenAccepts) {
    simtest::ScopedEnvironment refusals(L"DRAVO_SIM_REFUSE", L"2");
    simtest::FreshLibrary service(L"vyraservice.dll");
    ASSERT_NE(service.get(), nullptr);
    const auto registerNotify =
        simtest::EntryPoint<decltype(&VySysSvr_RegisterNotify)>(service.get(), "VySysSvr_RegisterNotify");
    ASSERT_NE(registerNotify, nullptr);
    simtest::WindowHandle window = simtest::MakeMessageWindow();
    ASSERT_NE(window, nullptr);

    struct Attempt {
        HWND window;
        const wchar_t* id;
        bool accepted;
    };
    const Attempt attempts[] = {
        {nullptr, kId, false},                          // no window: refused, and no refusal spent
        {reinterpret_cast<HWND>(0x7FF0), kId, false},   // no window either
        {window.get(), nullptr, false},
        {window.get(), kId, false},
        {window.get(), kId, false},
        {window.get(), kId, true},
        {window.get(), kId, true},
    };
    for (std::size_t i = 0; i < std::size(attempts); ++i) {
        const Attempt& a = attempts[i];
        EXPECT_EQ(registerNotify(a.window, a.id) != 0, a.accepted) << "attempt " << i;
    }
}

TEST(Vyraservice, TheWindowHearsOfEveryRoutingChange) {
    StartingState();
    simtest::TempLog log;
    simtest::WindowHandle window = simtest::MakeMessageWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(VySysSvr_RegisterNotify(window.get(), kId), 0);
    VyAcpiInitialize();

    struct Step {
        DWORD command;
        std::size_t notifications;
    };
    const Step steps[] = {
        {1, 0},   // the OSD is off: the keyboard stays
        {2, 0},   // OSD on
        {1, 1},   // keyboard to the device
        {1, 1},   // and back
        {1, 1},   // to the device again
        {2, 1},   // OSD off gives it back
        {2, 0},   // OSD on
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        Command(steps[i].command);
        EXPECT_EQ(Notifications(window.get()), steps[i].notifications) << "step " << i;
    }

    const std::string notify =
        "VYACPI Notify window=" + simtest::HandleText(window.get()) + " message=0x8100 lparam=0xA0020001 -> posted=1";
    EXPECT_EQ(log.LinesStartingWith("VYACPI Notify"), std::vector<std::string>(4, notify));
    EXPECT_EQ(log.LinesStartingWith("vyraservice"),
              std::vector<std::string>{"vyraservice VySysSvr_RegisterNotify window=" +
                                       simtest::HandleText(window.get()) +
                                       " id=\"DCA9F97F-3ED4-4b5c-A2CD-AB5C7422696C\" -> result=1"});
}

TEST(Vyraservice, TheLastWindowAcceptedIsNotified) {
    StartingState();
    simtest::WindowHandle first = simtest::MakeMessageWindow();
    simtest::WindowHandle second = simtest::MakeMessageWindow();
    ASSERT_TRUE(first && second);
    ASSERT_NE(VySysSvr_RegisterNotify(first.get(), kId), 0);
    ASSERT_NE(VySysSvr_RegisterNotify(second.get(), kId), 0);
    Command(2);
    Command(1);
    EXPECT_EQ(Notifications(first.get()), 0u);
    EXPECT_EQ(Notifications(second.get()), 1u);
}
