// Drives a running DravoRuza.exe from outside, under the same Wine:
//   dravo_drive wait-main MS [ENDED]  the hidden main window exists
//   dravo_drive tray-click left|right the tray icon's callback, as a click would give it
//   dravo_drive wait-shown MS [ENDED] the main window is visible
//   dravo_drive screenshot FILE.png [main]  the whole screen, or the main window with its shadow
//   dravo_drive close                 closes the main window, which ends the program
//   dravo_drive windows               lists the program's top-level windows
// ENDED names the file that the program's starter writes the program's exit status
// to once it has ended: a wait stops then instead of waiting out its time.
// Exit code 0 on success, 1 on failure, 2 on a wrong command line.
#include "Win32.h"

#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "DriveSupport.h"

namespace {

int Usage() {
    std::fputs("usage: dravo_drive wait-main MS [ENDED] | tray-click left|right | wait-shown MS [ENDED] | screenshot FILE [main] | "
               "close | windows\n",
               stderr);
    return 2;
}

int Milliseconds(const wchar_t* text) { return static_cast<int>(std::wcstol(text, nullptr, 10)); }

int Result(bool ok, const char* failure) {
    if (!ok) std::fprintf(stderr, "dravo_drive: %s\n", failure);
    return ok ? 0 : 1;
}

// The exit status in the file, once the program's starter has written it.
std::optional<std::string> EndedStatus(const wchar_t* endedFile) {
    if (!endedFile) return std::nullopt;
    std::ifstream file{std::filesystem::path(endedFile)};
    std::string status;
    if (!file || !std::getline(file, status)) return std::nullopt;
    return status;
}

// Waits for done() as long as the program runs, at most milliseconds.
int WaitForProgram(const std::function<bool()>& done, int milliseconds, const wchar_t* endedFile,
                   const char* failure) {
    std::optional<std::string> ended;
    const bool reached = drive::WaitUntil(
        [&] {
            if (done()) return true;
            ended = EndedStatus(endedFile);
            return ended.has_value();
        },
        milliseconds);
    if (reached && !ended) return 0;
    if (!ended) return Result(false, failure);
    std::fprintf(stderr, "dravo_drive: %s: the program ended (status %s)\n", failure, ended->c_str());
    return 1;
}

int TrayClick(const std::wstring& button) {
    const HWND main = drive::FindMainWindow();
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
RECT MainWindowArea() {
    const HWND main = drive::FindMainWindow();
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

int ListWindows() {
    const HWND main = drive::FindMainWindow();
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

int Run(int count, wchar_t** args) {
    if (count < 2) return Usage();
    const std::wstring command = args[1];
    const wchar_t* endedFile = count == 4 ? args[3] : nullptr;
    if (command == L"wait-main" && (count == 3 || count == 4))
        return WaitForProgram([] { return drive::FindMainWindow() != nullptr; }, Milliseconds(args[2]), endedFile,
                              "the main window did not appear");
    if (command == L"wait-shown" && (count == 3 || count == 4))
        return WaitForProgram([] { return IsWindowVisible(drive::FindMainWindow()) != FALSE; },
                              Milliseconds(args[2]), endedFile, "the main window was not shown");
    if (command == L"tray-click" && count == 3) return TrayClick(args[2]);
    if (command == L"screenshot" && count == 3)
        return Result(drive::WriteScreenPng(args[2], drive::ScreenRect()), "the screenshot was not written");
    if (command == L"screenshot" && count == 4 && std::wstring(args[3]) == L"main")
        return Result(drive::WriteScreenPng(args[2], MainWindowArea()), "the screenshot was not written");
    if (command == L"close" && count == 2) {
        const HWND main = drive::FindMainWindow();
        return Result(main && PostMessageW(main, WM_CLOSE, 0, 0), "no main window");
    }
    if (command == L"windows" && count == 2) return ListWindows();
    return Usage();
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
