/*
 * Makes the tray icon's decisions without Windows headers: which record layout and flags to use,
 * how texts fit their fixed fields, and which triggers and events a mouse activity gives. No
 * function keeps state between calls.
 */
#include "VyTrayIconW_logic.h"

#include <algorithm>
#include <initializer_list>

namespace lm {

namespace {

constexpr std::intptr_t kMouseMove = 0x200, kLeftDown = 0x201, kLeftUp = 0x202, kLeftDouble = 0x203;
constexpr std::intptr_t kRightDown = 0x204, kRightUp = 0x205, kRightDouble = 0x206;
constexpr std::intptr_t kMiddleDown = 0x207, kMiddleUp = 0x208;
constexpr std::intptr_t kBalloonShow = 1026, kBalloonUserClick = 1029;

bool OneOf(std::intptr_t m, std::initializer_list<std::intptr_t> values) {
    return std::find(values.begin(), values.end(), m) != values.end();
}

}  // namespace

NotifyIconLayout NotifyIconLayoutFor(std::uint64_t shellVersion) {
    // Comparing the packed values puts major before minor: 5.82 lies below 6.0 and gives
    // WithBalloon, while 0 falls through to First.
    if (shellVersion >= PackDllVersion(6, 0)) return NotifyIconLayout::WithGuid;
    if (shellVersion >= PackDllVersion(5, 0)) return NotifyIconLayout::WithBalloon;
    return NotifyIconLayout::First;
}

std::uint32_t NotifyIconDataSize32(NotifyIconLayout layout) {
    switch (layout) {
    case NotifyIconLayout::WithGuid: return 952;
    case NotifyIconLayout::WithBalloon: return 936;
    case NotifyIconLayout::First: break;
    }
    return 152;
}

std::uint32_t NotifyIconFlags(bool hasIcon, bool hasTip) {
    // With an icon and a tip this gives 0x17, with neither 0x11.
    return kNifMessage | (hasIcon ? kNifIcon : 0) | (hasTip ? kNifTip : 0) | kNifInfo;
}

void CopyCutText(wchar_t* member, std::size_t capacity, const std::wstring& text) {
    // Guards the subtraction below, which would wrap for capacity 0.
    if (capacity == 0) return;
    const std::size_t length = std::min(text.size(), capacity - 1);
    std::copy_n(text.data(), length, member);
    // Clears the whole rest, so nothing of a longer earlier text stays; 200 characters into 128
    // leave 127 and one zero.
    std::fill(member + length, member + capacity, L'\0');
}

std::uint32_t BalloonInfoFlags(int kind) {
    switch (kind) {
    case 1: return 3;   // NIIF_ERROR
    case 2: return 1;   // NIIF_INFO
    case 3: return 2;   // NIIF_WARNING
    case 4: return 4;   // NIIF_USER
    default: return 0;  // NIIF_NONE
    }
}

bool TrayTriggerMatches(std::uint32_t kind, std::intptr_t m) {
    switch (kind) {
    case 0: return m == kLeftDown;
    case 1: return OneOf(m, {kLeftDouble, kRightDouble});
    case 2: return OneOf(m, {kLeftDown, kRightDown, kMiddleDown});
    case 3: return OneOf(m, {kLeftUp, kRightUp, kMiddleUp});
    case 4: return m == kLeftUp;
    case 5: return m == kLeftDouble;
    case 6: return m == kRightUp;
    case 7: return m == kRightDouble;
    default: return false;
    }
}

std::vector<TrayEvent> TrayEventsFor(std::intptr_t m) {
    switch (m) {
    case kMouseMove: return {TrayEvent::MouseMove};
    case kLeftDown: return {TrayEvent::LeftDown};
    // A double click arrives as down, up, double, up, so Click fires once before DblClick and once
    // after it.
    case kLeftUp: return {TrayEvent::LeftUp, TrayEvent::Click};
    case kLeftDouble: return {TrayEvent::DblClick};
    case kRightDown: return {TrayEvent::RightDown};
    case kRightUp: return {TrayEvent::RightUp};
    default: break;
    }
    // Covers 1026 to 1029 inclusive; the exact value reaches the handler as the activity.
    if (m >= kBalloonShow && m <= kBalloonUserClick) return {TrayEvent::Balloon};
    return {};
}

}  // namespace lm
