/*
 * Opens the ACPI device, sends it the "INIT" request and runs the loop that turns each signal of
 * the notify event into a window broadcast. InitACPIInterface comes first, since it stores the
 * WOW64 flag and the device handle that InitNotifyThread relies on. InitNotifyThread then creates
 * the event, sends "INIT", starts the thread and registers the event with the device. The client's
 * calls and the thread share NotifyGlobals, and all system work goes through AcpiPlatform.
 */
#include "VyACPINotify_logic.h"

#include <cstddef>

namespace acpinotify {
namespace {

constexpr std::uint32_t kRequestSignature = 2;
constexpr std::uint8_t kInitMethodName[4] = {'I', 'N', 'I', 'T'};
constexpr std::uint32_t kInitArgumentCount = 1;
constexpr std::uint16_t kArgumentTypeInteger = 0;
constexpr std::uint16_t kIntegerLength = 4;
constexpr std::uint32_t kInitArgumentValue = 0;

template <std::size_t N>
void PutU16(std::array<std::uint8_t, N>& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

template <std::size_t N>
void PutU32(std::array<std::uint8_t, N>& bytes, std::size_t at, std::uint32_t value) {
    // Byte i takes bits 8*i and up, so the image is little-endian whatever the host's order:
    // 0x01020304 is stored as 04 03 02 01.
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Offsets 0 to 15, shared by both forms of the request.
template <std::size_t N>
void PutRequestHeader(std::array<std::uint8_t, N>& bytes) {
    PutU32(bytes, 0, kRequestSignature);
    for (std::size_t i = 0; i < 4; ++i) bytes[4 + i] = kInitMethodName[i];
    PutU32(bytes, 8, kInitArgumentCount);
    // The size of one argument block, 8, in both forms, even where the native request carries only
    // a 4-byte address after the header.
    PutU32(bytes, 12, static_cast<std::uint32_t>(sizeof(AcpiMethodArgument)));
}

}  // namespace

// The resulting bytes are 00 00 (type), 04 00 (length), 00 00 00 00 (value).
AcpiMethodArgument MakeInitArgument() {
    AcpiMethodArgument argument{};
    PutU16(argument, 0, kArgumentTypeInteger);
    PutU16(argument, 2, kIntegerLength);
    PutU32(argument, 4, kInitArgumentValue);
    return argument;
}

NativeInitRequest MakeNativeInitRequest(std::uint32_t argumentAddress) {
    NativeInitRequest request{};
    PutRequestHeader(request);
    PutU32(request, 16, argumentAddress);
    return request;
}

Wow64InitRequest MakeWow64InitRequest() {
    Wow64InitRequest request{};
    PutRequestHeader(request);
    const AcpiMethodArgument argument = MakeInitArgument();
    // The 8 argument bytes fill offsets 16 to 23, right behind the 16-byte header, which makes up
    // the 24-byte record.
    for (std::size_t i = 0; i < argument.size(); ++i) request[16 + i] = argument[i];
    return request;
}

bool InitACPIInterface(NotifyGlobals& globals, AcpiPlatform& platform) {
    std::uint32_t isWow64 = 0;
    // The result can be ignored: when the system cannot tell, isWow64 keeps its 0 and the native
    // request form is chosen later.
    platform.QueryIsWow64(isWow64);
    globals.g_bIsWow64 = isWow64;
    return OpenACPIDevice(globals, platform);
}

bool OpenACPIDevice(NotifyGlobals& globals, AcpiPlatform& platform) {
    // Cleared first so that a failed open leaves 0, a handle on which device requests fail, and
    // not one from an earlier call.
    globals.g_hACPIDevice = 0;
    const Handle device = platform.OpenDevice(kDevicePath);
    if (device == 0) return false;
    globals.g_hACPIDevice = device;

    std::uint8_t reply[4] = {};
    std::uint32_t returned = 0;
    // Neither the outcome nor the reply is looked at; success here depends on the open alone.
    platform.DeviceRequest(device, IOCTL_QMRACPI_OPEN_QUERY, nullptr, 0, reply, sizeof reply, returned);
    return true;
}

int InitNotifyThread(NotifyGlobals& globals, AcpiPlatform& platform) {
    // Must precede the thread's start: NotifyThreadProc tests the flag on entry, so a 1 left by an
    // earlier TerminateNotifyThread would end the new thread at once.
    globals.g_bStopNotify = 0;

    const Handle event = platform.CreateNotifyEvent(kNotifyEventName);
    globals.g_hNotifyEvent = event;
    if (event == 0) {
        // Without the event there is nothing to wait on: give the device back and stop here.
        const Handle device = globals.g_hACPIDevice.exchange(0);
        // The exchange has already put 0 in the global, so later requests no longer use this
        // handle; 0 here means no device was open.
        if (device != 0) platform.CloseHandle(device);
        return 1;
    }

    std::uint8_t reply[kInitReplyBytes];   // the driver's answer is not read
    std::uint32_t replyBytes = kInitReplyBytes;
    InvokeACPIInitMethod(globals, platform, reply, replyBytes);

    const Handle thread = platform.StartNotifyThread(event);
    globals.g_hNotifyThread = thread;
    if (thread == 0) return 1;

    std::array<std::uint8_t, 4> eventValue{};
    PutU32(eventValue, 0, static_cast<std::uint32_t>(event));   // handle values fit in 32 bits
    std::uint8_t unused[4] = {};
    std::uint32_t returned = 0;
    // Sent once the thread is running. Its outcome does not change the result, which reports only
    // that the thread started.
    platform.DeviceRequest(globals.g_hACPIDevice, IOCTL_QMRACPI_REGISTER_EVENT, eventValue.data(),
                           static_cast<std::uint32_t>(eventValue.size()),
                           unused, sizeof unused, returned);
    return 0;
}

bool InvokeACPIInitMethod(NotifyGlobals& globals, AcpiPlatform& platform, void* outBuffer,
                          std::uint32_t& byteCount) {
    // Declared at function scope because the native request holds only its address: the block must
    // live until DeviceRequest returns.
    const AcpiMethodArgument argument = MakeInitArgument();
    NativeInitRequest nativeRequest{};
    Wow64InitRequest wow64Request{};
    const void* request = nullptr;
    std::uint32_t requestBytes = 0;
    if (globals.g_bIsWow64 == 0) {
        // The address field is 32 bits wide, as in the 32-bit library this request is made for.
        nativeRequest = MakeNativeInitRequest(
            static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(argument.data())));
        request = nativeRequest.data();
        requestBytes = static_cast<std::uint32_t>(nativeRequest.size());
    } else {
        wow64Request = MakeWow64InitRequest();
        request = wow64Request.data();
        requestBytes = static_cast<std::uint32_t>(wow64Request.size());
    }
    std::uint32_t returned = 0;
    const bool ok = platform.DeviceRequest(globals.g_hACPIDevice, IOCTL_QMRACPI_METHOD, request, requestBytes,
                                           outBuffer, byteCount, returned);
    if (ok) byteCount = returned;
    return ok;
}

std::uint32_t NotifyThreadProc(NotifyGlobals& globals, AcpiPlatform& platform, Handle event) {
    if (globals.g_bStopNotify == 1) return 0;
    for (;;) {
        switch (platform.Wait(event, kNotifyWaitMs)) {
        case WaitResult::Signalled: {
            std::uint8_t in[4] = {};
            std::uint8_t out[4] = {};
            std::uint32_t returned = 0;
            // The output is not read and a failed request is not noticed; the broadcast below goes
            // out either way, with the same fixed parameters.
            platform.DeviceRequest(globals.g_hACPIDevice, IOCTL_QMRACPI_GET_NOTIFY, in, sizeof in, out, sizeof out,
                                   returned);
            platform.PostBroadcast(globals.g_uBroadcastMsg, kBroadcastWParam, kBroadcastLParam);
            break;
        }
        case WaitResult::Failed:
            platform.Pause(kFailedWaitPauseMs);   // a wait that fails at once must not turn into a spin
            break;
        case WaitResult::TimedOut:
            break;
        }
        // Tested after every wait, whatever its outcome, so a signal that ends the wait is still
        // broadcast before the thread stops.
        if (globals.g_bStopNotify == 1) return 0;
    }
}

// Does not signal the event, so a waiting thread sees the flag only when its wait ends, after up
// to 1000 ms without a signal.
void TerminateNotifyThread(NotifyGlobals& globals) { globals.g_bStopNotify = 1; }

}  // namespace acpinotify
