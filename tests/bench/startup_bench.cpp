// Start-up of the shipped DravoRuza.exe against a minimal Win32 tray program, both
// run here under the same Wine. The program runs from a copy of a folder laid out
// as dist/ (the stripped files and the skins), given as the argument; without one,
// from the build's own files. Printed side by side, each with its ratio to the
// minimal program: the time from process start to the hidden main window and to
// the tray icon, the private memory after start and after the main window has been
// shown and hidden once, and the CPU time over 10 idle seconds. Not a test: it
// prints figures.
//
// The program's tray icon is in the notification area once the tray menu's caption
// is translated (the menu is built right after the icon is added): that line of the
// stand-ins' call log marks it.
#include "Win32.h"

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include "DriveSupport.h"
#include "ProgramFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 3;
constexpr int kIdleSeconds = 10;
constexpr double kTimeTarget = 1.5;
constexpr double kMemoryTarget = 2.0;
// The main window's close button: its top-left corner in the window, and its skin.
constexpr POINT kCloseButton = {527, 19};
constexpr wchar_t kCloseButtonSkin[] = L"resource\\button\\x_n.png";

struct Figures {
    double windowMs = -1;
    double trayMs = -1;
    double startKb = -1;
    double shownKb = -1;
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

double IdleCpuMs(DWORD processId) {
    const double before = CpuMs(processId);
    Sleep(kIdleSeconds * 1000);
    return CpuMs(processId) - before;
}

HWND WindowOfProcess(const wchar_t* className, const wchar_t* caption, DWORD processId) {
    const HWND window = FindWindowW(className, caption);
    return window && drive::ProcessOf(window) == processId ? window : nullptr;
}

// Opens the main window as a left click on the tray icon does, then closes it with
// its close button; true when it was shown and hidden again.
bool ShowAndHideMainWindow(drive::ProgramFolder& folder, DWORD processId) {
    const HWND main = drive::FindMainWindow();
    drive::PostTrayCallback(processId, WM_LBUTTONUP);
    if (!drive::WaitUntil([&] { return IsWindowVisible(main) != FALSE; }, 10000)) {
        std::fprintf(stderr, "startup_bench: the main window was not shown\n");
        return false;
    }
    Sleep(1000);   // let it paint
    const SIZE button = drive::PngPictureSize(folder.ReadFile(kCloseButtonSkin));
    drive::ClickAt(main, POINT{kCloseButton.x + button.cx / 2, kCloseButton.y + button.cy / 2});
    if (!drive::WaitUntil([&] { return IsWindowVisible(main) == FALSE; }, 10000)) {
        std::fprintf(stderr, "startup_bench: the main window was not hidden by its close button\n");
        return false;
    }
    return true;
}

Figures MeasureProgram(const std::wstring& source, bool last) {
    Figures figures;
    std::unique_ptr<drive::ProgramFolder> folder =
        source.empty() ? std::make_unique<drive::ProgramFolder>()
                       : std::make_unique<drive::ProgramFolder>(drive::ProgramFolder::kCopyOf, source);
    const Clock::time_point start = Clock::now();
    drive::ChildProcess program(folder->Program(), L"", folder->Path());
    if (!program.Started()) return figures;
    if (drive::WaitUntil([&] { return WindowOfProcess(drive::kMainClass, drive::kMainCaption, program.Id()); }, 20000))
        figures.windowMs = MsSince(start);
    if (drive::WaitUntil([&] { return !folder->LogLines("Lingwa VyTranslateStr key=\"Exit\"").empty(); }, 20000))
        figures.trayMs = MsSince(start);
    drive::WaitUntil([&] { return !folder->LogLines("vyraservice").empty(); }, 20000);
    Sleep(1000);   // the status query at the end of the start
    figures.startKb = PrivateKb(program.Id());
    if (last) {
        figures.idleCpuMs = IdleCpuMs(program.Id());
        if (ShowAndHideMainWindow(*folder, program.Id())) {
            Sleep(1000);
            figures.shownKb = PrivateKb(program.Id());
        }
    }
    PostMessageW(drive::FindMainWindow(), WM_CLOSE, 0, 0);
    program.WaitForExit(10000);
    return figures;
}

Figures MeasureMinimal(const std::wstring& minimalExe, bool last) {
    Figures figures;
    const Clock::time_point start = Clock::now();
    drive::ChildProcess program(minimalExe, L"", L"");
    if (!program.Started()) return figures;
    if (drive::WaitUntil([&] { return WindowOfProcess(L"DravoBenchMinimal", nullptr, program.Id()); }, 20000))
        figures.windowMs = MsSince(start);
    if (drive::WaitUntil([&] { return WindowOfProcess(L"DravoBenchMinimal", L"ready", program.Id()); }, 20000))
        figures.trayMs = MsSince(start);
    Sleep(1000);
    figures.startKb = PrivateKb(program.Id());
    figures.shownKb = figures.startKb;   // it has no window to show
    if (last) figures.idleCpuMs = IdleCpuMs(program.Id());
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

// A folder as Windows names it, ending with a backslash; a Unix path is taken as one under Z:.
std::wstring WindowsFolder(std::wstring path) {
    std::replace(path.begin(), path.end(), L'/', L'\\');
    if (!path.empty() && path[0] == L'\\') path = L"Z:" + path;
    if (!path.empty() && path.back() != L'\\') path += L'\\';
    return path;
}

void PrintRow(const char* what, double program, double minimal, const char* unit, double target) {
    std::printf("  %-30s %9.1f %s %9.1f %s", what, program, unit, minimal, unit);
    if (program < 0 || minimal < 0) {
        std::printf("   not measured\n");
    } else if (minimal <= 0) {
        std::printf("   ratio -\n");
    } else {
        const double ratio = program / minimal;
        std::printf("   ratio %.2f%s\n", ratio, target > 0 && ratio > target ? "  ABOVE TARGET" : "");
    }
}

}  // namespace

extern "C" int wmain(int argc, wchar_t** argv) {
    const std::wstring source = argc > 1 ? WindowsFolder(argv[1]) : std::wstring();
    const std::wstring minimalExe = ExeFolder() + L"minimal_window.exe";
    std::vector<double> programWindow, programTray, minimalWindow, minimalTray;
    Figures program, minimal;
    for (int run = 0; run < kRuns; ++run) {
        const bool last = run == kRuns - 1;
        minimal = MeasureMinimal(minimalExe, last);
        program = MeasureProgram(source, last);
        minimalWindow.push_back(minimal.windowMs);
        minimalTray.push_back(minimal.trayMs);
        programWindow.push_back(program.windowMs);
        programTray.push_back(program.trayMs);
    }
    std::printf("start-up under Wine of DravoRuza from %ls against a minimal tray program\n",
                source.empty() ? L"the build's files (not stripped)" : source.c_str());
    std::printf("(times: median of %d runs, target %.1f times; memory: target %.1f times)\n", kRuns, kTimeTarget,
                kMemoryTarget);
    std::printf("  %-30s %12s %12s\n", "", "DravoRuza", "minimal");
    PrintRow("hidden main window", Median(programWindow), Median(minimalWindow), "ms", kTimeTarget);
    PrintRow("tray icon added", Median(programTray), Median(minimalTray), "ms", kTimeTarget);
    PrintRow("private memory after start", program.startKb, minimal.startKb, "KB", kMemoryTarget);
    PrintRow("... after showing the window", program.shownKb, minimal.shownKb, "KB", 0);
    char idle[40];
    std::snprintf(idle, sizeof idle, "CPU over %d s idle", kIdleSeconds);
    PrintRow(idle, program.idleCpuMs, minimal.idleCpuMs, "ms", 0);
    return 0;
}
