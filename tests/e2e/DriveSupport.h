#pragma once
// Driving the program from another process under Wine: its windows, the tray
// callback, started processes that end with their owner, screenshots.
#include "Win32.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace drive {

constexpr UINT kTrayCallback = 1114;
constexpr wchar_t kMainClass[] = L"TForm1";
constexpr wchar_t kMainCaption[] = L"DravoPluse!";

// Polls until done() or the time is up; false on time-out.
bool WaitUntil(const std::function<bool()>& done, int milliseconds);
// Polls value() until it has stayed the same for steadyMs and returns it; nothing
// when it still changed after boundMs.
std::optional<int> WaitUntilSteady(const std::function<int()>& value, int steadyMs, int boundMs);

HWND FindMainWindow();
// The main window of the program running as the process, or null.
HWND FindMainWindowOf(DWORD processId);
DWORD ProcessOf(HWND window);
// The top-level windows of a process with the class name (any class when null).
std::vector<HWND> WindowsOf(DWORD processId, const wchar_t* className);
// The first top-level window of the process with the class, or null.
HWND WindowOf(DWORD processId, const wchar_t* className);

// The size of a PNG picture, from its header; 0 x 0 when the bytes are too few.
SIZE PngPictureSize(const std::string& png);

// A real left click at a point of the screen: the pointer is moved there first and
// the click is sent once the system reports it there (a move can take effect late,
// e.g. while another process's menu tracks the mouse).
void ClickOnScreen(POINT at);

// ClickOnScreen at a point of the window, given from its top-left corner; returns
// after the click has had time to act.
void ClickAt(HWND window, POINT point);

// Posts the tray callback with a mouse message to the program's hidden utility
// windows: only the tray component's reacts to it. Returns how many were posted to.
int PostTrayCallback(DWORD processId, UINT mouseMessage);

// The icons in Wine's notification area: each is a child window of the tray's
// window; -1 when there is no tray window.
int TrayIconCount();
// The icons' windows, in the tray's order; empty when there is no tray window.
std::vector<HWND> TrayIconWindows();
// Takes the process's icon (id 1) out of the notification area as a restarting
// shell loses it; returns how many of its hidden windows had one.
int RemoveTrayIcon(DWORD processId);

// A started program, ended (and waited for) when this object goes, unless it
// has ended by itself.
class ChildProcess {
public:
    // commandLine includes the program's quoted path; environment changes of the
    // caller are inherited.
    ChildProcess(const std::wstring& program, const std::wstring& arguments, const std::wstring& folder);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return FProcess != nullptr; }
    DWORD Id() const { return FId; }
    // True when the process ended within the time.
    bool WaitForExit(int milliseconds);
    // Polls until done(), the process has ended or the time is up; true only when done().
    bool WaitWhileRunning(const std::function<bool()>& done, int milliseconds);
    bool Running();
    DWORD ExitCode();
    void Kill();

private:
    HANDLE FProcess = nullptr;
    DWORD FId = 0;
};

// Receives the debugger output of every process of the session while it exists,
// through the system's DBWIN_BUFFER protocol (only one such monitor at a time).
class DebugOutputMonitor {
public:
    DebugOutputMonitor();
    ~DebugOutputMonitor();
    DebugOutputMonitor(const DebugOutputMonitor&) = delete;
    DebugOutputMonitor& operator=(const DebugOutputMonitor&) = delete;

    bool Listening() const { return FThread != nullptr; }
    // The texts written so far by the process, in order.
    std::vector<std::string> TextsOf(DWORD processId);

private:
    static DWORD WINAPI ThreadMain(void* self);
    void Listen();

    HANDLE FBufferReady = nullptr;
    HANDLE FDataReady = nullptr;
    HANDLE FMapping = nullptr;
    void* FView = nullptr;
    HANDLE FThread = nullptr;
    volatile LONG FStop = 0;
    CRITICAL_SECTION FLock;
    std::vector<std::pair<DWORD, std::string>> FTexts;
};

// The screen's pixels in the rectangle, rows top-down, 0x00RRGGBB; empty when they
// could not be read.
std::vector<std::uint32_t> CaptureScreen(RECT area);

// The screen's rectangle (or part of it) as a PNG file; false when it could not be written.
bool WriteScreenPng(const std::wstring& path, RECT area);
RECT ScreenRect();

}  // namespace drive
