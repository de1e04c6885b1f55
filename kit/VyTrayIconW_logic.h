#pragma once
// The platform-free side of the tray icon: the record layout from the shell's
// version, the flags and texts of the record, the trigger kinds and the events that
// the shell's callback gives.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lm {

// Major version in bits 48 to 63, minor in bits 32 to 47.
constexpr std::uint64_t PackDllVersion(std::uint32_t major, std::uint32_t minor) {
    return (std::uint64_t(major) << 48) | (std::uint64_t(minor) << 32);
}

// The notification record's layout that a shell of this version reads: with the
// item's GUID (6.0 and later), with balloon fields (5.x), or the first one (older,
// or a version that could not be read: 0).
enum class NotifyIconLayout { WithGuid, WithBalloon, First };
NotifyIconLayout NotifyIconLayoutFor(std::uint64_t shellVersion);
// The record's size in a 32-bit process (952, 936 or 152 bytes).
std::uint32_t NotifyIconDataSize32(NotifyIconLayout layout);

constexpr std::uint32_t kNifMessage = 0x01;
constexpr std::uint32_t kNifIcon = 0x02;
constexpr std::uint32_t kNifTip = 0x04;
constexpr std::uint32_t kNifInfo = 0x10;
// The record's flags: the balloon text is always sent (empty unless a balloon shows).
std::uint32_t NotifyIconFlags(bool hasIcon, bool hasTip);

// Capacities of the record's texts, the terminating zero included.
constexpr std::size_t kTipCapacity = 128;
constexpr std::size_t kInfoCapacity = 256;
constexpr std::size_t kInfoTitleCapacity = 64;
// Copies text into a member of capacity characters, cut to capacity - 1, zero-ended.
void CopyCutText(wchar_t* member, std::size_t capacity, const std::wstring& text);

// NIIF_* of a balloon icon kind: 1 error, 2 information, 3 warning, 4 user, else none.
std::uint32_t BalloonInfoFlags(int kind);

// Whether the mouse activity m (the callback's LParam) matches a trigger kind
// (0 to 7; any other kind matches nothing).
bool TrayTriggerMatches(std::uint32_t kind, std::intptr_t m);

enum class TrayEvent { MouseMove, LeftDown, LeftUp, Click, DblClick, RightDown, RightUp, Balloon };
// The events, in firing order, of one callback with mouse activity m.
std::vector<TrayEvent> TrayEventsFor(std::intptr_t m);

}  // namespace lm
