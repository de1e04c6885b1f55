// Start-up of DravoRuza.exe against a minimal Win32 window program, both run here
// under the same Wine from a folder laid out as dist/: the time from process start
// to the hidden main window and to the tray icon being added, the private memory
// after start, and the CPU time over 10 idle seconds. Not a test: prints figures.
//
// The program's tray icon is in the notification area once the tray menu's caption
// is translated (the menu is built right after the icon is added): that line of the
// stand-ins' call log marks it.
#include "Win32.h"

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "DriveSupport.h"
#include "ProgramFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 3;
constexpr int kIdleSeconds = 10;
constexpr double kTargetRatio = 2.0;

struct Figures {
    double windowMs = -1;
    double trayMs = -1;
    double privateKb = -1;
    double idleCpuMs = -1;
};

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double PrivateKb(DWORD processId) {
    const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
    if (!process) return -1;
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    const BOOL got = GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
    CloseHandle(process);
    // The committed private bytes; Wine leaves PrivateUsage at 0 for other processes.
    return got ? static_cast<double>(counters.PagefileUsage) / 1024.0 : -1;
}

double CpuMs(DWORD processId) {
    const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId);
    if (!process) return -1;
    FILETIME created{}, ended{}, kernel{}, user{};
    const BOOL got = GetProcessTimes(process, &created, &ended, &kernel, &user);
    CloseHandle(process);
    if (!got) return -1;
    const auto ticks = [](FILETIME t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return static_cast<double>(ticks(kernel) + ticks(user)) / 10000.0;
}

HWND WindowOfProcess(const wchar_t* className, const wchar_t* caption, DWORD processId) {
    const HWND window = FindWindowW(className, caption);
    return window && drive::ProcessOf(window) == processId ? window : nullptr;
}

Figures MeasureProgram(bool idle) {
    Figures figures;
    drive::ProgramFolder folder;
    const Clock::time_point start = Clock::now();
    drive::ChildProcess program(folder.Program(), L"", folder.Path());
    if (!program.Started()) return figures;
    if (drive::WaitUntil([&] { return WindowOfProcess(drive::kMainClass, drive::kMainCaption, program.Id()); }, 20000))
        figures.windowMs = MsSince(start);
    if (drive::WaitUntil([&] { return !folder.LogLines("Lingwa VyTranslateStr key=\"Exit\"").empty(); }, 20000))
        figures.trayMs = MsSince(start);
    drive::WaitUntil([&] { return !folder.LogLines("vyraservice").empty(); }, 20000);
    Sleep(1000);   // the status query at the end of the start
    figures.privateKb = PrivateKb(program.Id());
    if (idle) {
        const double before = CpuMs(program.Id());
        Sleep(kIdleSeconds * 1000);
        figures.idleCpuMs = CpuMs(program.Id()) - before;
    }
    PostMessageW(drive::FindMainWindow(), WM_CLOSE, 0, 0);
    program.WaitForExit(10000);
    return figures;
}

Figures MeasureMinimal(const std::wstring& minimalExe, bool idle) {
    Figures figures;
    const Clock::time_point start = Clock::now();
    drive::ChildProcess program(minimalExe, L"", L"");
    if (!program.Started()) return figures;
    if (drive::WaitUntil([&] { return WindowOfProcess(L"DravoBenchMinimal", nullptr, program.Id()); }, 20000))
        figures.windowMs = MsSince(start);
    if (drive::WaitUntil([&] { return WindowOfProcess(L"DravoBenchMinimal", L"ready", program.Id()); }, 20000))
        figures.trayMs = MsSince(start);
    Sleep(1000);
    figures.privateKb = PrivateKb(program.Id());
    if (idle) {
        const double before = CpuMs(program.Id());
        Sleep(kIdleSeconds * 1000);
        figures.idleCpuMs = CpuMs(program.Id()) - before;
    }
    PostMessageW(WindowOfProcess(L"DravoBenchMinimal", nullptr, program.Id()), WM_CLOSE, 0, 0);
    program.WaitForExit(10000);
    return figures;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::wstring ExeFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

}  // namespace

int main() {
    const std::wstring minimalExe = ExeFolder() + L"minimal_window.exe";
    std::vector<double> programWindow, programTray, minimalWindow, minimalTray;
    Figures programLast, minimalLast;
    for (int run = 0; run < kRuns; ++run) {
        const bool last = run == kRuns - 1;
        minimalLast = MeasureMinimal(minimalExe, last);
        programLast = MeasureProgram(last);
        minimalWindow.push_back(minimalLast.windowMs);
        minimalTray.push_back(minimalLast.trayMs);
        programWindow.push_back(programLast.windowMs);
        programTray.push_back(programLast.trayMs);
    }
    const double windowRatio = Median(programWindow) / Median(minimalWindow);
    const double trayRatio = Median(programTray) / Median(minimalTray);
    std::printf("start-up under Wine, median of %d runs (target: within %.1f times the minimal program)\n", kRuns,
                kTargetRatio);
    std::printf("  hidden main window : DravoRuza %7.1f ms, minimal %7.1f ms, ratio %.2f%s\n", Median(programWindow),
                Median(minimalWindow), windowRatio, windowRatio <= kTargetRatio ? "" : "  ABOVE TARGET");
    std::printf("  tray icon added    : DravoRuza %7.1f ms, minimal %7.1f ms, ratio %.2f%s\n", Median(programTray),
                Median(minimalTray), trayRatio, trayRatio <= kTargetRatio ? "" : "  ABOVE TARGET");
    std::printf("  private memory     : DravoRuza %7.0f KB, minimal %7.0f KB, ratio %.2f\n", programLast.privateKb,
                minimalLast.privateKb, programLast.privateKb / minimalLast.privateKb);
    std::printf("  CPU over %d s idle : DravoRuza %7.1f ms, minimal %7.1f ms\n", kIdleSeconds, programLast.idleCpuMs,
                minimalLast.idleCpuMs);
    return 0;
}
