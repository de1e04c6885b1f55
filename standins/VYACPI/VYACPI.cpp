// The device stand-in: one simulated device a process, behind ordinals 1, 2, 3.
// Each change of the keyboard routing notifies the window that the service
// stand-in registered.

#include "VYACPI.h"

#include <cstdint>
#include <mutex>

#include "NotifyWindow.h"
#include "SimLog.h"
#include "VYACPI_logic.h"

namespace {

constexpr char kLibrary[] = "VYACPI";

// Only "0" disconnects the device: an unset variable and a text that ParseSwitch does not know
// both give true.
bool DeviceConnected() {
    const std::optional<std::wstring> value = simlog::ReadEnvironment(simlog::kEnvConnected);
    return value ? simlog::ParseSwitch(*value).value_or(true) : true;
}

// The lock guards the device's state, since DeviceSimulation does no locking itself.
struct SimulatedDevice {
    std::mutex lock;
    vyacpi::DeviceSimulation device{DeviceConnected()};
};

// The device is built on the first call, whichever entry point makes it, and the connection switch
// is read at that moment. Changing the variable later in the process has no effect.
SimulatedDevice& Device() {
    static SimulatedDevice simulated;
    return simulated;
}

DWORD ResultOf(bool ok) { return ok ? 1 : 0; }

void NotifyRoutingChange() {
    HWND window = simlog::FindNotifyWindow();
    // Going through the unsigned ULONG_PTR widens without sign extension, so a 64-bit build posts
    // 0xA0020001 with its upper half zero.
    const LPARAM lParam = static_cast<LPARAM>(static_cast<ULONG_PTR>(simlog::kNotifyLParam));
    // The window is tested first because PostMessageW with a null window would post to the calling
    // thread's own queue. Posting also returns without waiting for the window's thread.
    const bool posted = window && PostMessageW(window, simlog::kNotifyMessage, 0, lParam);
    simlog::Log(kLibrary, "Notify",
                {simlog::Hex("window", reinterpret_cast<std::uintptr_t>(window)),
                 simlog::Hex("message", simlog::kNotifyMessage), simlog::Hex("lparam", simlog::kNotifyLParam)},
                {simlog::Dec("posted", posted ? 1 : 0)});
}

}  // namespace

extern "C" {

DWORD WINAPI VyAcpiInitialize() {
    try {
        // Builds the device ahead of its first use. Write and Read would build it themselves if
        // they were called first.
        Device();
        simlog::Log(kLibrary, "Initialize", {}, {simlog::Hex("result", 1)});
        return 1;
    } catch (...) {
        return 0;
    }
}

DWORD WINAPI VyAcpiWrite(DWORD function, DWORD value, DWORD flag) {
    try {
        SimulatedDevice& simulated = Device();
        vyacpi::WriteResult result{};
        {
            // The lock covers only the state change. Logging and notifying work from the copied
            // result after it is released, so file access does not hold up other threads.
            std::lock_guard<std::mutex> guard(simulated.lock);
            result = simulated.device.Write(function, value);
        }
        simlog::Log(kLibrary, "Write",
                    {simlog::Hex("function", function), simlog::Hex("value", value), simlog::Hex("flag", flag)},
                    {simlog::Hex("result", ResultOf(result.ok))});
        // Sent after the call itself is logged, so one call's "Write" line comes before its
        // "Notify" line.
        if (result.routingChanged) NotifyRoutingChange();
        return ResultOf(result.ok);
    } catch (...) {
        return 0;
    }
}

DWORD WINAPI VyAcpiRead(DWORD function, DWORD* value) {
    try {
        SimulatedDevice& simulated = Device();
        std::uint32_t word = 0;
        bool ok = false;
        // A null pointer never reaches the device: ok stays false and the call is logged as
        // failed.
        if (value) {
            std::lock_guard<std::mutex> guard(simulated.lock);
            ok = simulated.device.Read(function, word);
        }
        if (ok) *value = word;
        std::vector<simlog::Field> results{simlog::Hex("result", ResultOf(ok))};
        if (ok) results.push_back(simlog::Hex("value", word));
        simlog::Log(kLibrary, "Read", {simlog::Hex("function", function)}, results);
        return ResultOf(ok);
    } catch (...) {
        return 0;
    }
}

}  // extern "C"
