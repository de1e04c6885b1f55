// Drives a running DravoRuza.exe from outside, under the same Wine:
//   dravo_drive run PROGRAM IDFILE    starts PROGRAM, writes its process id to IDFILE,
//                                     and ends with its exit status once it has ended
//   dravo_drive wait-main MS [ENDED]  the hidden main window exists
//   dravo_drive tray-click left|right the tray icon's callback, as a click would give it
//   dravo_drive wait-shown MS [ENDED] the main window is visible
//   dravo_drive screenshot FILE.png [main]  the whole screen, or the main window with its shadow
//   dravo_drive close                 closes the main window, which ends the program
//   dravo_drive windows               lists the program's top-level windows
// ENDED names the file that the program's starter writes the program's exit status
// to once it has ended: a wait stops then instead of waiting out its time.
// With "--of IDFILE" before the action, the actions take only the program whose
// process id "run" wrote to IDFILE, never another instance in the same session.
// Exit code 0 on success, 1 on failure, 2 on a wrong command line.
#include "Win32.h"

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "DriveSupport.h"

namespace {

int Usage() {
    std::fputs("usage: dravo_drive run PROGRAM IDFILE | [--of IDFILE] wait-main MS [ENDED] | [--of IDFILE] tray-click "
               "left|right | [--of IDFILE] wait-shown MS [ENDED] | [--of IDFILE] screenshot FILE [main] | [--of IDFILE] "
               "close | [--of IDFILE] windows\n",
               stderr);
    return 2;
}

int Milliseconds(const wchar_t* text) { return static_cast<int>(std::wcstol(text, nullptr, 10)); }

int Result(bool ok, const char* failure) {
    if (!ok) std::fprintf(stderr, "dravo_drive: %s\n", failure);
    return ok ? 0 : 1;
}

// The first line of the file, once it has been written.
std::optional<std::string> FirstLine(const wchar_t* path) {
    if (!path) return std::nullopt;
    std::ifstream file{std::filesystem::path(path)};
    std::string line;
    if (!file || !std::getline(file, line)) return std::nullopt;
    return line;
}

// The program that the actions take: any DravoRuza in the session, or with an id
// file only the one whose process id the file holds (none until it is written).
class Target {
public:
    explicit Target(const wchar_t* idFile) : FIdFile(idFile) {}

    HWND MainWindow() const {
        if (!FIdFile) return drive::FindMainWindow();
        const std::optional<std::string> id = FirstLine(FIdFile);
        if (!id || id->empty()) return nullptr;
        return drive::FindMainWindowOf(static_cast<DWORD>(std::strtoul(id->c_str(), nullptr, 10)));
    }

private:
    const wchar_t* FIdFile;
};

// Writes the text to the file in one step (a new file renamed over the old), so that
// a reader never finds it half written.
bool WriteWhole(const std::wstring& path, const std::string& text) {
    const std::wstring fresh = path + L".new";
    {
        std::ofstream file{std::filesystem::path(fresh), std::ios::trunc};
        if (!(file << text) || !file.flush()) return false;
    }
    return MoveFileExW(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

// Starts the program, names its process in the id file and waits for it to end;
// returns its exit status.
int RunProgram(const std::wstring& program, const std::wstring& idFile) {
    drive::ChildProcess child(program, L"", L"");
    if (!child.Started()) {
        std::fprintf(stderr, "dravo_drive: %ls could not be started\n", program.c_str());
        return 1;
    }
    if (!WriteWhole(idFile, std::to_string(child.Id()) + "\n")) {
        std::fprintf(stderr, "dravo_drive: could not write the program's process id to %ls\n", idFile.c_str());
        return 1;   // the child is ended as it goes
    }
    while (!child.WaitForExit(60000)) {
    }
    return static_cast<int>(child.ExitCode());
}

// Waits for done() as long as the program runs, at most milliseconds.
int WaitForProgram(const std::function<bool()>& done, int milliseconds, const wchar_t* endedFile,
                   const char* failure) {
    std::optional<std::string> ended;
    const bool reached = drive::WaitUntil(
        [&] {
            if (done()) return true;
            ended = FirstLine(endedFile);
            return ended.has_value();
        },
        milliseconds);
    if (reached && !ended) return 0;
    if (!ended) return Result(false, failure);
    std::fprintf(stderr, "dravo_drive: %s: the program ended (status %s)\n", failure, ended->c_str());
    return 1;
}

int TrayClick(const Target& target, const std::wstring& button) {
    const HWND main = target.MainWindow();
    if (!main) return Result(false, "no main window");
    UINT down = WM_LBUTTONDOWN;
    UINT up = WM_LBUTTONUP;
    if (button == L"right") {
        down = WM_RBUTTONDOWN;
        up = WM_RBUTTONUP;
    } else if (button != L"left") {
        return Usage();
    }
    const DWORD process = drive::ProcessOf(main);
    drive::PostTrayCallback(process, down);
    return Result(drive::PostTrayCallback(process, up) > 0, "no tray window");
}

// The main window and its shadow, with a margin, within the screen.
RECT MainWindowArea(const Target& target) {
    const HWND main = target.MainWindow();
    RECT area{};
    GetWindowRect(main, &area);
    if (HWND shadow = drive::WindowOf(drive::ProcessOf(main), L"TForm3")) {
        RECT shadowRect{};
        GetWindowRect(shadow, &shadowRect);
        UnionRect(&area, &area, &shadowRect);
    }
    InflateRect(&area, 24, 24);
    const RECT screen = drive::ScreenRect();
    IntersectRect(&area, &area, &screen);
    return area;
}

int ListWindows(const Target& target) {
    const HWND main = target.MainWindow();
    if (!main) return Result(false, "no main window");
    for (HWND window : drive::WindowsOf(drive::ProcessOf(main), nullptr)) {
        wchar_t name[256] = {};
        GetClassNameW(window, name, 256);
        RECT r{};
        GetWindowRect(window, &r);
        wchar_t ownerName[256] = {};
        if (HWND owner = GetWindow(window, GW_OWNER)) GetClassNameW(owner, ownerName, 256);
        std::printf("%-16ls %s %ld,%ld %ldx%ld exstyle=%08lx owner=%ls\n", name,
                    IsWindowVisible(window) ? "shown " : "hidden", r.left, r.top, r.right - r.left, r.bottom - r.top,
                    static_cast<unsigned long>(GetWindowLongPtrW(window, GWL_EXSTYLE)), ownerName);
    }
    return 0;
}

int Act(const Target& target, int count, wchar_t** args) {
    if (count < 1) return Usage();
    const std::wstring command = args[0];
    const wchar_t* endedFile = count == 3 ? args[2] : nullptr;
    if (command == L"wait-main" && (count == 2 || count == 3))
        return WaitForProgram([&] { return target.MainWindow() != nullptr; }, Milliseconds(args[1]), endedFile,
                              "the main window did not appear");
    if (command == L"wait-shown" && (count == 2 || count == 3))
        return WaitForProgram([&] { return IsWindowVisible(target.MainWindow()) != FALSE; }, Milliseconds(args[1]),
                              endedFile, "the main window was not shown");
    if (command == L"tray-click" && count == 2) return TrayClick(target, args[1]);
    if (command == L"screenshot" && count == 2)
        return Result(drive::WriteScreenPng(args[1], drive::ScreenRect()), "the screenshot was not written");
    if (command == L"screenshot" && count == 3 && std::wstring(args[2]) == L"main")
        return Result(drive::WriteScreenPng(args[1], MainWindowArea(target)), "the screenshot was not written");
    if (command == L"close" && count == 1) {
        const HWND main = target.MainWindow();
        return Result(main && PostMessageW(main, WM_CLOSE, 0, 0), "no main window");
    }
    if (command == L"windows" && count == 1) return ListWindows(target);
    return Usage();
}

int Run(int count, wchar_t** args) {
    if (count == 4 && std::wstring(args[1]) == L"run") return RunProgram(args[2], args[3]);
    if (count >= 3 && std::wstring(args[1]) == L"--of") return Act(Target(args[2]), count - 3, args + 3);
    return Act(Target(nullptr), count - 1, args + 1);
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args) return 2;
    const int code = Run(count, args);
    LocalFree(args);
    return code;
}
