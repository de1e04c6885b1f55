// Start-up of the shipped DravoRuza.exe against two minimal Win32 tray programs, all
// run here under the same Wine. The program runs from a copy of a folder laid out
// as dist/ (the stripped files and the skins), given as the argument; without one,
// from the build's own files. The minimal programs (minimal_window.cpp) have a
// hidden window and a tray icon; one of them also keeps a low-level keyboard hook on
// a thread of its own, as DravoRuza does through the keyboard-hook library, which
// under Wine costs the process most of a megabyte of private memory: the memory
// target is judged against that one. Printed side by side, with DravoRuza's ratio
// to each: the time from process start to the hidden main window and to the tray
// icon, the private memory after start and after the main window has been shown
// and hidden once, and the CPU time over 10 idle seconds. Not a test: it prints
// figures. A run that lacks a figure it should have (a program that could not start,
// ended early, or did not come within the bound) is taken again, up to three tries in
// all, each retry named on stderr (RetriedRun.h); when the same run lacks its figure
// every time, the benchmark ends at once with status 1, naming the program, the run
// and the figure on stderr. The figures come from complete runs only.
//
// The program's tray icon is in the notification area once the tray menu's caption
// is translated (the menu is built right after the icon is added): that line of the
// stand-ins' call log marks it.
#include "Win32.h"

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DriveSupport.h"
#include "ProgramFolder.h"
#include "RetriedRun.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs of each program, taken in turn. The start-up times vary most and take all
// runs: with 31, the ratios of one benchmark and the next came within about a
// tenth of each other unless the machine's load changed between them, and they
// differ from machine to machine. The private memory varies by a few KB and is read in the
// last runs only, as it needs the process to settle first; the last run also
// idles and shows the window.
constexpr int kRuns = 31;
constexpr int kMemoryRuns = 3;
constexpr int kIdleSeconds = 10;
constexpr double kTimeTarget = 1.5;
constexpr double kMemoryTarget = 2.0;
// How long each program may take to reach a mark of its start.
constexpr int kStartBoundMs = 20000;
// The main window's close button: its top-left corner in the window, and its skin.
constexpr POINT kCloseButton = {527, 19};
constexpr wchar_t kCloseButtonSkin[] = L"resource\\button\\x_n.png";

enum class Extent { kTimes, kMemory, kEverything };

Extent ExtentOfRun(int run) {
    if (run == kRuns - 1) return Extent::kEverything;
    return run >= kRuns - kMemoryRuns ? Extent::kMemory : Extent::kTimes;
}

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
    const double after = CpuMs(processId);
    return before < 0 || after < 0 ? -1 : after - before;
}

HWND WindowOfProcess(const wchar_t* className, const wchar_t* caption, DWORD processId) {
    const HWND window = FindWindowW(className, caption);
    return window && drive::ProcessOf(window) == processId ? window : nullptr;
}

using bench::MissingFigure;

// One run of a program, started with this object and ended with it if it still runs.
// The run's figures are taken through it: one that is missing throws MissingFigure,
// naming the program, the run, the figure and how the program stands.
class MeasuredRun {
public:
    MeasuredRun(const char* name, int run, const std::wstring& exe, const std::wstring& arguments,
                const std::wstring& folder)
        : FName(name), FRun(run), FExe(exe), FStart(Clock::now()), FProcess(exe, arguments, folder) {}

    drive::ChildProcess& Process() { return FProcess; }
    DWORD Id() const { return FProcess.Id(); }

    // The time from the start until done(), waited for while the program runs.
    double MsUntil(const std::function<bool()>& done, const char* figure) {
        if (!FProcess.WaitWhileRunning(done, kStartBoundMs))
            Lacks(figure, "not within " + std::to_string(kStartBoundMs / 1000) + " s");
        return MsSince(FStart);
    }
    // The value read from the program, if it was read and the program still runs.
    double Taken(double value, const char* figure) {
        if (value < 0 || !FProcess.Running()) Lacks(figure, "not taken");
        return value;
    }

private:
    [[noreturn]] void Lacks(const char* figure, const std::string& whileRunning) {
        char why[400];
        const DWORD status = FProcess.ExitCode();
        if (!FProcess.Started())
            std::snprintf(why, sizeof why, "the program could not be started (%ls)", FExe.c_str());
        else if (status == STILL_ACTIVE)
            std::snprintf(why, sizeof why, "%s, while the program runs", whileRunning.c_str());
        else
            std::snprintf(why, sizeof why, "the program ended with status %lu (0x%lX)", status, status);
        char text[600];
        std::snprintf(text, sizeof text, "%s, run %d of %d: no %s: %s", FName, FRun + 1, kRuns, figure, why);
        throw MissingFigure{text};
    }

    const char* FName;
    int FRun;
    std::wstring FExe;
    Clock::time_point FStart;
    drive::ChildProcess FProcess;
};

// Opens the main window as a left click on the tray icon does, then closes it with
// its close button; true when it was shown and hidden again.
bool ShowAndHideMainWindow(drive::ProgramFolder& folder, drive::ChildProcess& program) {
    const HWND main = drive::FindMainWindow();
    drive::PostTrayCallback(program.Id(), WM_LBUTTONUP);
    if (!program.WaitWhileRunning([&] { return IsWindowVisible(main) != FALSE; }, 10000)) {
        std::fprintf(stderr, "startup_bench: the main window was not shown\n");
        return false;
    }
    Sleep(1000);   // let it paint
    const SIZE button = drive::PngPictureSize(folder.ReadFile(kCloseButtonSkin));
    drive::ClickAt(main, POINT{kCloseButton.x + button.cx / 2, kCloseButton.y + button.cy / 2});
    if (!program.WaitWhileRunning([&] { return IsWindowVisible(main) == FALSE; }, 10000)) {
        std::fprintf(stderr, "startup_bench: the main window was not hidden by its close button\n");
        return false;
    }
    return true;
}

Figures MeasureProgram(const std::wstring& source, int run) {
    const Extent extent = ExtentOfRun(run);
    Figures figures;
    std::unique_ptr<drive::ProgramFolder> folder =
        source.empty() ? std::make_unique<drive::ProgramFolder>()
                       : std::make_unique<drive::ProgramFolder>(drive::ProgramFolder::kCopyOf, source);
    MeasuredRun program("DravoRuza", run, folder->Program(), L"", folder->Path());
    figures.windowMs = program.MsUntil(
        [&] { return WindowOfProcess(drive::kMainClass, drive::kMainCaption, program.Id()); }, "hidden main window");
    figures.trayMs =
        program.MsUntil([&] { return !folder->LogLines("Lingwa VyTranslateStr key=\"Exit\"").empty(); }, "tray icon");
    program.Process().WaitWhileRunning([&] { return !folder->LogLines("vyraservice").empty(); }, kStartBoundMs);
    if (extent != Extent::kTimes) {
        Sleep(1000);   // the status query at the end of the start
        figures.startKb = program.Taken(PrivateKb(program.Id()), "private memory after start");
    }
    if (extent == Extent::kEverything) {
        figures.idleCpuMs = program.Taken(IdleCpuMs(program.Id()), "CPU time while idle");
        const bool shown = ShowAndHideMainWindow(*folder, program.Process());
        Sleep(1000);
        figures.shownKb =
            program.Taken(shown ? PrivateKb(program.Id()) : -1, "private memory after showing the window");
    }
    PostMessageW(drive::FindMainWindow(), WM_CLOSE, 0, 0);
    program.Process().WaitForExit(10000);
    return figures;
}

enum Floor { kHookThread, kOneThread, kNoFloor };
constexpr const char* kFloorNames[] = {"the hook-thread program", "the one-thread program"};
constexpr const wchar_t* kFloorArguments[] = {L"--hook-thread", L""};

Figures MeasureMinimal(const std::wstring& minimalExe, Floor floor, int run) {
    const Extent extent = ExtentOfRun(run);
    Figures figures;
    MeasuredRun program(kFloorNames[floor], run, minimalExe, kFloorArguments[floor], L"");
    figures.windowMs = program.MsUntil(
        [&] { return WindowOfProcess(L"DravoBenchMinimal", nullptr, program.Id()); }, "hidden window");
    figures.trayMs =
        program.MsUntil([&] { return WindowOfProcess(L"DravoBenchMinimal", L"ready", program.Id()); }, "tray icon");
    if (extent != Extent::kTimes) {
        Sleep(1000);
        figures.startKb = program.Taken(PrivateKb(program.Id()), "private memory after start");
    }
    if (extent == Extent::kEverything) {
        figures.shownKb = figures.startKb;   // it has no window to show
        figures.idleCpuMs = program.Taken(IdleCpuMs(program.Id()), "CPU time while idle");
    }
    PostMessageW(WindowOfProcess(L"DravoBenchMinimal", nullptr, program.Id()), WM_CLOSE, 0, 0);
    program.Process().WaitForExit(10000);
    return figures;
}

// -1 when there is none.
double Median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The figure in the runs that measured it.
std::vector<double> Measured(const std::vector<Figures>& runs, double Figures::*figure) {
    std::vector<double> values;
    for (const Figures& run : runs)
        if (run.*figure >= 0) values.push_back(run.*figure);
    return values;
}

// The program's figure over the floor's, run by run: the two runs of a ratio follow
// one another, so that a slower or faster spell of the machine falls on both.
std::vector<double> RatiosByRun(const std::vector<Figures>& program, const std::vector<Figures>& floor,
                                double Figures::*figure) {
    std::vector<double> ratios;
    for (size_t run = 0; run < program.size() && run < floor.size(); ++run) {
        if (program[run].*figure >= 0 && floor[run].*figure > 0)
            ratios.push_back(program[run].*figure / floor[run].*figure);
    }
    return ratios;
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

std::string RatioText(double ratio) {
    if (ratio < 0) return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", ratio);
    return text;
}

struct Runs {
    std::vector<Figures> program;
    std::vector<Figures> floors[2];   // by Floor
};

// One figure of DravoRuza beside both minimal programs' and its ratio to each; the
// target, if any, is judged against the floor given.
void PrintRow(const char* what, const char* unit, const Runs& runs, double Figures::*figure, double target,
              Floor judged) {
    std::printf("  %-30s %9.1f %s", what, Median(Measured(runs.program, figure)), unit);
    double judgedRatio = -1;
    for (int floor = kHookThread; floor <= kOneThread; ++floor) {
        const double ratio = Median(RatiosByRun(runs.program, runs.floors[floor], figure));
        std::printf("   %9.1f %s %5s", Median(Measured(runs.floors[floor], figure)), unit, RatioText(ratio).c_str());
        if (floor == judged) judgedRatio = ratio;
    }
    if (judged != kNoFloor && judgedRatio > target) std::printf("  ABOVE TARGET against %s", kFloorNames[judged]);
    std::printf("\n");
}

void ReportRetry(const std::string& text) { std::fprintf(stderr, "startup_bench: %s\n", text.c_str()); }

// The three programs in turn, run after run, each run taken again when it lacks a
// figure; throws MissingFigure when one lacks it at every try.
Runs MeasureInTurn(const std::wstring& source) {
    const std::wstring minimalExe = ExeFolder() + L"minimal_window.exe";
    Runs runs;
    for (int run = 0; run < kRuns; ++run) {
        runs.program.push_back(bench::TakeRun([&] { return MeasureProgram(source, run); }, ReportRetry));
        for (const Floor floor : {kHookThread, kOneThread})
            runs.floors[floor].push_back(
                bench::TakeRun([&] { return MeasureMinimal(minimalExe, floor, run); }, ReportRetry));
    }
    return runs;
}

}  // namespace

extern "C" int wmain(int argc, wchar_t** argv) {
    const std::wstring source = argc > 1 ? WindowsFolder(argv[1]) : std::wstring();
    Runs runs;
    try {
        runs = MeasureInTurn(source);
    } catch (const MissingFigure& missing) {
        std::fprintf(stderr, "startup_bench: %s\n", missing.text.c_str());
        return 1;
    }
    std::printf("start-up under Wine of DravoRuza from %ls against two minimal tray programs\n",
                source.empty() ? L"the build's files (not stripped)" : source.c_str());
    std::printf("(a hidden window, a tray icon and a message loop; the first also keeps a low-level keyboard hook\n"
                " on a thread of its own, as DravoRuza does. The three run in turn; times: median of %d runs of each,\n"
                " memory: of the last %d, and each ratio the median of those of the runs in turn; the last run also\n"
                " idles and shows the window. Targets: start-up within %.1f times %s, private memory\n"
                " within %.1f times %s)\n",
                kRuns, kMemoryRuns, kTimeTarget, kFloorNames[kOneThread], kMemoryTarget, kFloorNames[kHookThread]);
    std::printf("  %-30s %12s   %-21s   %-21s\n", "", "DravoRuza", "minimal, hook thread", "minimal, one thread");
    PrintRow("hidden main window", "ms", runs, &Figures::windowMs, kTimeTarget, kOneThread);
    PrintRow("tray icon added", "ms", runs, &Figures::trayMs, kTimeTarget, kOneThread);
    PrintRow("private memory after start", "KB", runs, &Figures::startKb, kMemoryTarget, kHookThread);
    PrintRow("... after showing the window", "KB", runs, &Figures::shownKb, 0, kNoFloor);
    char idle[40];
    std::snprintf(idle, sizeof idle, "CPU over %d s idle", kIdleSeconds);
    PrintRow(idle, "ms", runs, &Figures::idleCpuMs, 0, kNoFloor);
    return 0;
}
