#pragma once
// What the stand-ins' tests under Wine share: a call log of their own, read back
// as lines, and a window to receive messages. Each test case runs in a process of
// its own (CTest), so switches set here reach only that case.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace simtest {

// A log file in the temporary folder, named for this process, and DRAVO_SIM_LOG
// pointing at it; removed again at the end.
class TempLog {
public:
    TempLog() {
        wchar_t folder[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, folder);
        FPath = std::wstring(folder) + L"dravo-sim-" + std::to_wstring(GetCurrentProcessId()) + L".log";
        DeleteFileW(FPath.c_str());
        SetEnvironmentVariableW(L"DRAVO_SIM_LOG", FPath.c_str());
    }
    ~TempLog() {
        SetEnvironmentVariableW(L"DRAVO_SIM_LOG", nullptr);
        DeleteFileW(FPath.c_str());
    }
    TempLog(const TempLog&) = delete;
    TempLog& operator=(const TempLog&) = delete;

    std::vector<std::string> Lines() const {
        std::ifstream file(FPath.c_str(), std::ios::binary);
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(file, line)) lines.push_back(line);
        return lines;
    }

    // The lines that begin with the prefix.
    std::vector<std::string> LinesStartingWith(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& line : Lines())
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
        return found;
    }

private:
    std::wstring FPath;
};

inline std::string HandleText(HWND window) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)));
    return text;
}

struct WindowDeleter {
    void operator()(HWND window) const { DestroyWindow(window); }
};
using WindowHandle = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDeleter>;

// A window that only receives messages.
inline WindowHandle MakeMessageWindow() {
    return WindowHandle(CreateWindowExW(0, L"STATIC", L"receiver", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        GetModuleHandleW(nullptr), nullptr));
}

struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Takes the messages posted to the window so far, and those that arrive within
// waitMs or until one numbered stopAt arrives. Messages of other windows stay
// queued; hooks and sent messages run meanwhile.
inline std::vector<Posted> TakePosted(HWND window, DWORD waitMs = 0, UINT stopAt = 0) {
    std::vector<Posted> got;
    const ULONGLONG end = GetTickCount64() + waitMs;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) {
            got.push_back({msg.message, msg.wParam, msg.lParam});
            DispatchMessageW(&msg);   // a window that paints stops asking to be painted
        }
        if (GetTickCount64() >= end) break;
        if (stopAt != 0) {
            for (const Posted& p : got)
                if (p.message == stopAt) return got;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return got;
}

}  // namespace simtest
