#pragma once
// What the stand-ins' tests under Wine share: a call log of their own, read back
// as lines, a window to receive messages, switches set for a while, and a
// stand-in loaded afresh. CTest runs each test case in a process of its own, but
// a test must not rely on it: the whole program may run in one process.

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

#include "SimHandles.h"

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

// Sets an environment variable of this process, or unsets it (null), and puts
// back what it was at the end.
class ScopedEnvironment {
public:
    ScopedEnvironment(const wchar_t* name, const wchar_t* value) : FName(name) {
        const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
        if (size > 0) {
            std::wstring old(size, L'\0');
            old.resize(GetEnvironmentVariableW(name, old.data(), size));
            FOld = old;
            FHadOld = true;
        }
        SetEnvironmentVariableW(name, value);
    }
    ~ScopedEnvironment() { SetEnvironmentVariableW(FName.c_str(), FHadOld ? FOld.c_str() : nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::wstring FName;
    std::wstring FOld;
    bool FHadOld = false;
};

using simlog::EntryPoint;
using simlog::KernelHandle;
using simlog::ModuleHandle;

inline std::wstring BesideThisProgram(const wchar_t* file) { return simlog::ProgramFolder() + file; }

// A copy of a stand-in beside this program, under another name in the temporary
// folder, loaded as a library of its own: its first call is the test's, whatever
// the process called before, so it reads its switches afresh.
class FreshLibrary {
public:
    explicit FreshLibrary(const wchar_t* dll) {
        wchar_t folder[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, folder);
        FPath = std::wstring(folder) + L"fresh-" + std::to_wstring(GetCurrentProcessId()) + L"-" + dll;
        if (CopyFileW(BesideThisProgram(dll).c_str(), FPath.c_str(), FALSE)) FModule.reset(LoadLibraryW(FPath.c_str()));
    }
    ~FreshLibrary() {
        FModule.reset();
        DeleteFileW(FPath.c_str());
    }
    FreshLibrary(const FreshLibrary&) = delete;
    FreshLibrary& operator=(const FreshLibrary&) = delete;

    HMODULE get() const { return FModule.get(); }

private:
    std::wstring FPath;
    ModuleHandle FModule;
};

// The simulated device is one a library and stays as earlier tests left it: this
// puts it back as it starts, the OSD off and the keyboard with Windows, through
// the library's write (ordinal 2) and read (ordinal 3).
template <typename WriteFn, typename ReadFn>
void PutDeviceInStartingState(WriteFn write, ReadFn read) {
    DWORD status = 0;
    write(0x13060002, 0x11, 1);
    read(0x13060001, &status);
    if (status & 0x2) write(0x13060001, 2, 1);
}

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
