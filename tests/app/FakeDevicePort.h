#pragma once
// A device port for tests: it answers as the test sets it up and logs every
// call in order, as text.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "SysUtils.h"
#include "devicelink_logic.h"

inline std::string HexText(std::uint32_t value) {
    std::ostringstream out;
    out << std::hex << value;
    return out.str();
}

class FakeDevicePort final : public devicelink::DevicePort {
public:
    std::uint32_t status = 0;
    bool readSucceeds = true;
    bool writesSucceed = true;
    std::vector<std::string> log;

    bool SetDeviceValue(std::uint32_t function, std::uint32_t value) override {
        log.push_back("set " + HexText(function) + " " + HexText(value));
        return writesSucceed;
    }
    bool GetDeviceValue(std::uint32_t function, std::uint32_t* value) override {
        log.push_back("get " + HexText(function));
        *value = status;   // a failed read may still leave something behind
        return readSucceeds;
    }
    void Pause(std::uint32_t ms) override { log.push_back("pause " + std::to_string(ms)); }
    void DebugText(const wchar_t* text) override { log.push_back("debug " + WideToUtf8(text)); }
};
