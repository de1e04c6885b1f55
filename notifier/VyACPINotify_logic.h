#pragma once
// The notification library without the platform: device requests, the "INIT"
// method request records, and the start, stop and wait logic of the notify
// thread, all over a table of platform operations (AcpiPlatform). The DLL fills
// the table with Win32 calls; tests fill it with fakes.

#include <array>
#include <atomic>
#include <cstdint>

namespace acpinotify {

using Handle = std::uintptr_t;   // an opaque handle value; 0 means none

constexpr std::uint32_t CtlCode(std::uint32_t deviceType, std::uint32_t function,
                                std::uint32_t method, std::uint32_t access) {
    return (deviceType << 16) | (access << 14) | (function << 2) | method;
}

constexpr std::uint32_t kDeviceTypeAcpi = 0x22;
constexpr std::uint32_t kMethodBuffered = 0;
constexpr std::uint32_t kFileAnyAccess = 0;

constexpr std::uint32_t IOCTL_QMRACPI_REGISTER_EVENT = CtlCode(kDeviceTypeAcpi, 0x900, kMethodBuffered, kFileAnyAccess);
constexpr std::uint32_t IOCTL_QMRACPI_METHOD         = CtlCode(kDeviceTypeAcpi, 0x901, kMethodBuffered, kFileAnyAccess);
constexpr std::uint32_t IOCTL_QMRACPI_GET_NOTIFY     = CtlCode(kDeviceTypeAcpi, 0x902, kMethodBuffered, kFileAnyAccess);
constexpr std::uint32_t IOCTL_QMRACPI_OPEN_QUERY     = CtlCode(kDeviceTypeAcpi, 0x903, kMethodBuffered, kFileAnyAccess);

constexpr char kDevicePath[] = "\\\\.\\QMRACPI";
constexpr char kNotifyEventName[] = "VYRAACPI EVENT";
constexpr char kBroadcastMessageName[] = "VYRA_MIRELON_BROADCAST_MESSAGE";
constexpr std::uintptr_t kBroadcastWParam = 0x2255;
constexpr std::intptr_t kBroadcastLParam = 0xEC;

constexpr std::uint32_t kNotifyWaitMs = 1000;
constexpr std::uint32_t kFailedWaitPauseMs = 1000;
constexpr std::uint32_t kInitReplyBytes = 1024;

// The request records, little-endian byte images.
using AcpiMethodArgument = std::array<std::uint8_t, 8>;
using NativeInitRequest = std::array<std::uint8_t, 20>;
using Wow64InitRequest = std::array<std::uint8_t, 24>;

// Integer argument 0 (type 0, length 4).
AcpiMethodArgument MakeInitArgument();
// The request for a native process: it points at the argument block by its 32-bit address.
NativeInitRequest MakeNativeInitRequest(std::uint32_t argumentAddress);
// The request for a 32-bit process on 64-bit Windows: the argument block inline.
Wow64InitRequest MakeWow64InitRequest();

enum class WaitResult { Signalled, TimedOut, Failed };

// What the library needs of the system. Every call returns when it is done.
class AcpiPlatform {
public:
    // False when the system has no way to tell; isWow64 is then left alone.
    virtual bool QueryIsWow64(std::uint32_t& isWow64) = 0;
    // Opens the device for reading and writing, shared; 0 when it cannot be opened.
    virtual Handle OpenDevice(const char* path) = 0;
    // A buffered device request; fails (returns false) on device 0.
    virtual bool DeviceRequest(Handle device, std::uint32_t code, const void* in, std::uint32_t inBytes,
                               void* out, std::uint32_t outBytes, std::uint32_t& bytesReturned) = 0;
    virtual void CloseHandle(Handle handle) = 0;
    // A named auto-reset event, not signalled (an existing one is opened); 0 on failure.
    virtual Handle CreateNotifyEvent(const char* name) = 0;
    // Starts a thread that runs NotifyThreadProc on the event; 0 on failure.
    virtual Handle StartNotifyThread(Handle event) = 0;
    virtual WaitResult Wait(Handle event, std::uint32_t timeoutMs) = 0;
    virtual void Pause(std::uint32_t ms) = 0;
    virtual void PostBroadcast(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) = 0;

protected:
    ~AcpiPlatform() = default;
};

// The library's process globals. The DLL keeps one instance, initialised before any
// code runs (hence the constant constructor); tests make their own.
// The stop flag and the device handle are read by the notify thread while the
// client's thread writes them, hence atomics.
struct NotifyGlobals {
    constexpr explicit NotifyGlobals(std::uint32_t broadcastMsg = 0) : g_uBroadcastMsg(broadcastMsg) {}

    std::uint32_t g_uBroadcastMsg;
    std::uint32_t g_bIsWow64 = 0;
    std::atomic<Handle> g_hACPIDevice{0};
    Handle g_hNotifyEvent = 0;
    Handle g_hNotifyThread = 0;
    std::atomic<std::uint8_t> g_bStopNotify{0};
};

bool InitACPIInterface(NotifyGlobals& globals, AcpiPlatform& platform);
bool OpenACPIDevice(NotifyGlobals& globals, AcpiPlatform& platform);
// 0 when the notify thread was started, 1 otherwise.
int InitNotifyThread(NotifyGlobals& globals, AcpiPlatform& platform);
// byteCount: the buffer's size in, the bytes the driver returned out (only on success).
bool InvokeACPIInitMethod(NotifyGlobals& globals, AcpiPlatform& platform, void* outBuffer,
                          std::uint32_t& byteCount);
// The notify thread's body; returns 0 when the stop flag is seen.
std::uint32_t NotifyThreadProc(NotifyGlobals& globals, AcpiPlatform& platform, Handle event);
void TerminateNotifyThread(NotifyGlobals& globals);

}  // namespace acpinotify
