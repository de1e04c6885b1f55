// The tray icon's rules without the shell: record layout by shell version, flags,
// cut texts, balloon icon kinds, triggers and the events of a callback.
#include "VyTrayIconW_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lm;

namespace {

TEST(NotifyIconLayout, FollowsTheShellsVersion) {
    struct Case {
        std::uint64_t version;
        std::uint32_t size;
    };
    // The size steps up at 5.0 and again at 6.0. The entry one below PackDllVersion(6, 0) still
    // wants 936, so the whole packed number is compared and the limits are inclusive at the
    // bottom. Version 0 falls in the lowest group, so an unreadable version gets the smallest
    // record, 152 bytes.
    const Case cases[] = {
        {PackDllVersion(6, 0), 952},    {PackDllVersion(6, 1), 952},   {PackDllVersion(10, 0), 952},
        {PackDllVersion(5, 99), 936},   {PackDllVersion(5, 0), 936},   {PackDllVersion(4, 72), 152},
        {PackDllVersion(6, 0) - 1, 936}, {0, 152},                      // unreadable
    };
    for (const Case& c : cases)
        EXPECT_EQ(NotifyIconDataSize32(NotifyIconLayoutFor(c.version)), c.size) << std::hex << c.version;
}

TEST(NotifyIconFlags, AlwaysMessageAndInfoIconAndTipWhenPresent) {
    // NIF_MESSAGE (1) and NIF_INFO (0x10) make the base of 0x11. The first argument adds NIF_ICON
    // (2) and the second NIF_TIP (4), so both together give 0x17.
    EXPECT_EQ(NotifyIconFlags(false, false), 0x11u);
    EXPECT_EQ(NotifyIconFlags(true, false), 0x13u);
    EXPECT_EQ(NotifyIconFlags(false, true), 0x15u);
    EXPECT_EQ(NotifyIconFlags(true, true), 0x17u);
}

TEST(CopyCutText, CutsToTheMemberLessOneAndAlwaysEndsWithZero) {
    struct Case {
        std::size_t capacity;
        std::size_t length;
        std::size_t kept;
    };
    // The lengths sit around the limit: 127 characters just fit into 128 places, while 64 into 64
    // lose one to the terminating zero.
    const Case cases[] = {{128, 200, 127}, {128, 127, 127}, {128, 5, 5}, {256, 300, 255}, {64, 64, 63}, {64, 0, 0}};
    for (const Case& c : cases) {
        std::vector<wchar_t> member(c.capacity + 1, L'#');   // one guard character past the member
        CopyCutText(member.data(), c.capacity, std::wstring(c.length, L'x'));
        EXPECT_EQ(std::wstring(member.data()), std::wstring(c.kept, L'x')) << c.capacity << "/" << c.length;
        // This looks at the member's last place, not at the end of the text. With 5 characters in
        // 128 places it passes only if the unused rest was overwritten too, as the fill was '#'.
        EXPECT_EQ(member[c.capacity - 1], L'\0') << c.capacity << "/" << c.length;
        EXPECT_EQ(member[c.capacity], L'#') << "wrote past the member";
    }
}

TEST(CopyCutText, AShorterTextClearsTheRestOfALongerOne) {
    wchar_t member[8];
    CopyCutText(member, 8, L"abcdefg");
    CopyCutText(member, 8, L"xy");
    // Giving the length of 8 compares the places behind the first zero as well; a plain string
    // comparison would stop after "xy" and miss a leftover "defg".
    EXPECT_EQ(std::wstring(member, 8), std::wstring(L"xy\0\0\0\0\0\0", 8));
}

TEST(BalloonInfoFlags, MapsTheKindsAndTreatsOthersAsNone) {
    // The kinds are not numbered like the shell's flags: 1 becomes NIIF_ERROR (3), 2 NIIF_INFO
    // (1), 3 NIIF_WARNING (2) and 4 NIIF_USER (4).
    const std::pair<int, std::uint32_t> cases[] = {{1, 3}, {2, 1}, {3, 2}, {4, 4}, {0, 0}, {5, 0}, {-1, 0}};
    for (const auto& [kind, flags] : cases) EXPECT_EQ(BalloonInfoFlags(kind), flags) << kind;
}

TEST(TrayTriggerMatches, EachKindMatchesItsActivitiesOnly) {
    const std::intptr_t activities[] = {0x200, 513, 514, 515, 516, 517, 518, 519, 520, 1026};
    // Entry k holds the matches for kinds[k], so the two arrays must keep the same length and
    // order. The numbers in an entry follow the order of activities, because that is how the
    // matches are collected.
    const std::vector<std::intptr_t> wanted[] = {
        {513}, {515, 518}, {513, 516, 519}, {514, 517, 520}, {514}, {515}, {517}, {518}, {}, {}};
    const std::uint32_t kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0xFFFFFFFF};
    for (std::size_t k = 0; k < std::size(kinds); ++k) {
        std::vector<std::intptr_t> matched;
        for (std::intptr_t m : activities)
            if (TrayTriggerMatches(kinds[k], m)) matched.push_back(m);
        EXPECT_EQ(matched, wanted[k]) << "kind " << kinds[k];
    }
}

TEST(TrayEventsFor, GivesTheEventsOfEachActivityInOrder) {
    using E = TrayEvent;
    struct Case {
        std::intptr_t m;
        std::vector<E> events;
    };
    // Only a left button release gives two events, the release first and the click second. 1025
    // and 1030 are the neighbours just outside the balloon notifications and must give nothing.
    const Case cases[] = {
        {512, {E::MouseMove}},          {513, {E::LeftDown}},  {514, {E::LeftUp, E::Click}}, {515, {E::DblClick}},
        {516, {E::RightDown}},          {517, {E::RightUp}},   {518, {}},                    {519, {}},
        {520, {}},                      {123, {}},             {1025, {}},                   {1026, {E::Balloon}},
        {1029, {E::Balloon}},           {1030, {}},            {0, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(TrayEventsFor(c.m), c.events) << c.m;
}

}  // namespace
