// The service stand-in: keeps the subscribed window where the device stand-in
// finds it, after refusing as many attempts as the test asks.

#include "vyraservice.h"

#include <cstdint>
#include <mutex>

#include "NotifyWindow.h"
#include "SimLog.h"

namespace {

constexpr char kLibrary[] = "vyraservice";

std::uint32_t RefusalsAsked() {
    const std::optional<std::wstring> value = simlog::ReadEnvironment(simlog::kEnvRefusals);
    return value ? simlog::ParseCount(*value).value_or(0) : 0;
}

struct Service {
    std::mutex lock;
    std::uint32_t refusalsLeft = RefusalsAsked();
};

Service& TheService() {
    static Service service;
    return service;
}

bool Subscribe(HWND window) {
    Service& service = TheService();
    std::lock_guard<std::mutex> guard(service.lock);
    if (service.refusalsLeft > 0) {
        --service.refusalsLeft;
        return false;
    }
    return simlog::PublishNotifyWindow(window);
}

}  // namespace

extern "C" {

int WINAPI VySysSvr_RegisterNotify(HWND window, const wchar_t* id) {
    try {
        const bool accepted = id && window && IsWindow(window) && Subscribe(window);
        simlog::Log(kLibrary, "VySysSvr_RegisterNotify",
                    {simlog::Hex("window", reinterpret_cast<std::uintptr_t>(window)), simlog::Text("id", id)},
                    {simlog::Dec("result", accepted ? 1 : 0)});
        return accepted ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

}  // extern "C"
