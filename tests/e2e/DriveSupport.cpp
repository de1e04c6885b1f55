/*
 * Finds and drives the windows of another process, starts and ends child processes, gathers
 * debugger output and turns the screen into pixels or a PNG. Lookups by process id go through one
 * EnumWindows pass in WindowsOf, and the tray functions build on it to reach a process's hidden
 * windows. Bounded waits on a condition share the polling loop of WaitUntil. The debug monitor
 * runs a listener thread that shares its list of texts with callers under a lock. Failures come
 * back as null, false, empty or a count, so callers have to look at the results.
 */
#include "DriveSupport.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

#include "GdiHandles.h"
#include "PngTestWriter.h"

#include <shellapi.h>

namespace drive {

namespace {

constexpr wchar_t kUtilWindowClass[] = L"TPUtilWindow";

// Handed to CollectWindow through the LPARAM. It can live on the stack of WindowsOf because
// EnumWindows returns only after the last callback.
struct EnumState {
    DWORD processId;
    const wchar_t* className;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM data) {
    auto* state = reinterpret_cast<EnumState*>(data);
    // TRUE on a mismatch keeps the enumeration going; FALSE would end it at the first foreign
    // window.
    if (ProcessOf(window) != state->processId) return TRUE;
    if (state->className) {
        wchar_t name[256] = {};
        GetClassNameW(window, name, 256);
        if (std::wstring(name) != state->className) return TRUE;
    }
    state->found.push_back(window);
    return TRUE;
}

}  // namespace

// done() is asked before the clock is read, so it runs at least once even with 0 milliseconds.
// With 50 ms and a quick done(), the checks fall at about 0, 20, 40 and 60 ms, and the last one
// still counts if it succeeds.
bool WaitUntil(const std::function<bool()>& done, int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Each change seen restarts the steady period, while the bound keeps running. With steadyMs 200
// and boundMs 1000, a change at 900 ms would need until 1100 ms, so the result is empty. A value
// that changes and returns between two polls goes unnoticed.
std::optional<int> WaitUntilSteady(const std::function<int()>& value, int steadyMs, int boundMs) {
    using Clock = std::chrono::steady_clock;
    int last = value();
    Clock::time_point since = Clock::now();
    const bool steady = WaitUntil(
        [&] {
            const int now = value();
            if (now != last) {
                last = now;
                since = Clock::now();
            }
            return Clock::now() - since >= std::chrono::milliseconds(steadyMs);
        },
        boundMs);
    if (!steady) return std::nullopt;
    return last;
}

HWND FindMainWindow() { return FindWindowW(kMainClass, kMainCaption); }

// The class alone does not decide: a window of the same class with another caption is passed over.
HWND FindMainWindowOf(DWORD processId) {
    for (HWND window : WindowsOf(processId, kMainClass)) {
        wchar_t caption[64] = {};
        GetWindowTextW(window, caption, 64);
        if (std::wstring(caption) == kMainCaption) return window;
    }
    return nullptr;
}

// The id starts at 0, which is what a window that no longer exists yields.
DWORD ProcessOf(HWND window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    return processId;
}

std::vector<HWND> WindowsOf(DWORD processId, const wchar_t* className) {
    EnumState state{processId, className, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&state));
    return state.found;
}

HWND WindowOf(DWORD processId, const wchar_t* className) {
    const std::vector<HWND> windows = WindowsOf(processId, className);
    return windows.empty() ? nullptr : windows.front();
}

// wParam 1 is the icon's id, the same one RemoveTrayIcon uses, and lParam carries the mouse
// message. The count says how many messages were queued, not that they were handled, since
// PostMessageW does not wait.
int PostTrayCallback(DWORD processId, UINT mouseMessage) {
    int posted = 0;
    for (HWND window : WindowsOf(processId, kUtilWindowClass)) {
        if (PostMessageW(window, kTrayCallback, 1, static_cast<LPARAM>(mouseMessage))) ++posted;
    }
    return posted;
}

namespace {

BOOL CALLBACK CollectTrayIcon(HWND window, LPARAM icons) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (std::wstring(name) == L"__winex11_tray_icon") reinterpret_cast<std::vector<HWND>*>(icons)->push_back(window);
    return TRUE;
}

}  // namespace

std::vector<HWND> TrayIconWindows() {
    std::vector<HWND> icons;
    if (const HWND tray = FindWindowW(L"__winex11_standalone_tray", nullptr))
        EnumChildWindows(tray, CollectTrayIcon, reinterpret_cast<LPARAM>(&icons));
    return icons;
}

// The tray is looked up here as well because TrayIconWindows returns an empty list both without a
// tray (-1 here) and with a tray that has no icons (0 here).
int TrayIconCount() {
    if (!FindWindowW(L"__winex11_standalone_tray", nullptr)) return -1;
    return static_cast<int>(TrayIconWindows().size());
}

// The shell knows an icon by its window and id together, so NIM_DELETE fails for windows without
// one and they are not counted.
int RemoveTrayIcon(DWORD processId) {
    int removed = 0;
    for (HWND window : WindowsOf(processId, kUtilWindowClass)) {
        NOTIFYICONDATAW data{};
        data.cbSize = sizeof data;
        data.hWnd = window;
        data.uID = 1;
        if (Shell_NotifyIconW(NIM_DELETE, &data)) ++removed;
    }
    return removed;
}

ChildProcess::ChildProcess(const std::wstring& program, const std::wstring& arguments, const std::wstring& folder) {
    // The quotes keep a path with spaces together as the first argument. The string must be a
    // writable local because CreateProcessW may modify the command line buffer.
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &info))
        return;
    // Closing the thread handle does not affect the thread; only the process handle is needed
    // later. After a failed start FProcess stays null, which the other methods check for.
    CloseHandle(info.hThread);
    FProcess = info.hProcess;
    FId = info.dwProcessId;
}

ChildProcess::~ChildProcess() {
    if (!FProcess) return;
    // Closing the handle alone would leave the process running, and Kill needs the handle, hence
    // this order.
    Kill();
    CloseHandle(FProcess);
}

bool ChildProcess::WaitForExit(int milliseconds) {
    return FProcess && WaitForSingleObject(FProcess, static_cast<DWORD>(milliseconds)) == WAIT_OBJECT_0;
}

// WaitUntil also stops when the process has ended, so its result can't tell the two cases apart
// and met is kept separately. done() comes before Running(), so a process that ended during the
// sleep still gets one more check.
bool ChildProcess::WaitWhileRunning(const std::function<bool()>& done, int milliseconds) {
    bool met = false;
    WaitUntil(
        [&] {
            met = done();
            return met || !Running();
        },
        milliseconds);
    return met;
}

bool ChildProcess::Running() { return FProcess && WaitForSingleObject(FProcess, 0) == WAIT_TIMEOUT; }

// STILL_ACTIVE is returned both while the process runs and when it never started, so wait for the
// exit first.
DWORD ChildProcess::ExitCode() {
    DWORD code = STILL_ACTIVE;
    if (FProcess) GetExitCodeProcess(FProcess, &code);
    return code;
}

void ChildProcess::Kill() {
    if (!Running()) return;
    // Termination is only requested here; the wait lets the process really end, for at most 5
    // seconds. A process that ended by itself never gets here and keeps its own exit code.
    TerminateProcess(FProcess, 1);
    WaitForSingleObject(FProcess, 5000);
}

DebugOutputMonitor::DebugOutputMonitor() {
    // The lock comes first because the destructor deletes it even when a later step fails. The
    // thread comes last because it uses the view and the lock; on an early return FThread stays
    // null and Listening() is false.
    InitializeCriticalSection(&FLock);
    FBufferReady = CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_BUFFER_READY");
    FDataReady = CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_DATA_READY");
    FMapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, L"DBWIN_BUFFER");
    if (!FBufferReady || !FDataReady || !FMapping) return;
    FView = MapViewOfFile(FMapping, FILE_MAP_READ, 0, 0, 4096);
    if (!FView) return;
    FThread = CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr);
}

DebugOutputMonitor::~DebugOutputMonitor() {
    if (FThread) {
        // The thread has to stop before the view is unmapped, as Listen reads from it. It notices
        // FStop within about 100 ms, the time-out of its wait.
        InterlockedExchange(&FStop, 1);
        WaitForSingleObject(FThread, 5000);
        CloseHandle(FThread);
    }
    if (FView) UnmapViewOfFile(FView);
    for (HANDLE handle : {FMapping, FDataReady, FBufferReady}) {
        if (handle) CloseHandle(handle);
    }
    DeleteCriticalSection(&FLock);
}

DWORD WINAPI DebugOutputMonitor::ThreadMain(void* self) {
    static_cast<DebugOutputMonitor*>(self)->Listen();
    return 0;
}

// The buffer holds the writer's process id in 4 bytes, then up to 4092 bytes of text. Signalling
// FBufferReady lets one writer fill it, and FDataReady reports that it has.
void DebugOutputMonitor::Listen() {
    const auto* buffer = static_cast<const char*>(FView);
    constexpr std::size_t kTextBytes = 4096 - sizeof(DWORD);
    SetEvent(FBufferReady);
    while (!InterlockedCompareExchange(&FStop, 0, 0)) {
        if (WaitForSingleObject(FDataReady, 100) != WAIT_OBJECT_0) continue;
        DWORD processId = 0;
        std::memcpy(&processId, buffer, sizeof processId);
        const char* text = buffer + sizeof(DWORD);
        std::size_t length = 0;
        while (length < kTextBytes && text[length]) ++length;   // the writer's terminator may be missing
        EnterCriticalSection(&FLock);
        FTexts.emplace_back(processId, std::string(text, length));
        LeaveCriticalSection(&FLock);
        // Only after the text is copied may the next writer have the buffer; signalled earlier, it
        // could be overwritten while being read.
        SetEvent(FBufferReady);
    }
}

// Returns copies, so the caller can use them without the lock while the listener appends more.
std::vector<std::string> DebugOutputMonitor::TextsOf(DWORD processId) {
    std::vector<std::string> texts;
    EnterCriticalSection(&FLock);
    for (const auto& [id, text] : FTexts) {
        if (id == processId) texts.push_back(text);
    }
    LeaveCriticalSection(&FLock);
    return texts;
}

RECT ScreenRect() { return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

std::vector<std::uint32_t> CaptureScreen(RECT area) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return {};
    const WindowDC screen(nullptr);
    const MemoryDC memory(CreateCompatibleDC(screen.get()));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so the first pixel in memory is the top left
    // one.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const BitmapHandle bitmap(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return {};
    {
        const SelectedObject selected(memory.get(), bitmap.get());
        // CAPTUREBLT includes layered windows, which a plain SRCCOPY may leave out.
        if (!BitBlt(memory.get(), 0, 0, width, height, screen.get(), area.left, area.top, SRCCOPY | CAPTUREBLT))
            return {};
    }
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> result(pixels, pixels + static_cast<std::size_t>(width) * height);
    // The fourth byte of a 32-bit BI_RGB pixel has no defined value; clearing it lets equal
    // colours compare equal.
    for (std::uint32_t& pixel : result) pixel &= 0xFFFFFF;
    return result;
}

bool WriteScreenPng(const std::wstring& path, RECT area) {
    const std::vector<std::uint32_t> pixels = CaptureScreen(area);
    if (pixels.empty()) return false;
    pngtest::TestImage image;
    image.width = static_cast<std::uint32_t>(area.right - area.left);
    image.height = static_cast<std::uint32_t>(area.bottom - area.top);
    // Colour type 2 is RGB without alpha, so each pixel gives three samples: 0x112233 becomes
    // 0x11, 0x22, 0x33.
    image.colorType = 2;
    image.bitDepth = 8;
    image.samples.reserve(pixels.size() * 3);
    for (const std::uint32_t pixel : pixels) {
        image.samples.push_back(static_cast<std::uint16_t>(pixel >> 16 & 0xFF));
        image.samples.push_back(static_cast<std::uint16_t>(pixel >> 8 & 0xFF));
        image.samples.push_back(static_cast<std::uint16_t>(pixel & 0xFF));
    }
    pngtest::WriteOptions options;
    options.filter = 0;
    const pngtest::Bytes png = pngtest::EncodePng(image, options);
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL wrote = WriteFile(file, png.data(), static_cast<DWORD>(png.size()), &written, nullptr);
    CloseHandle(file);
    return wrote && written == png.size();
}

// The first 24 bytes are the signature (8), the chunk's length and type (4 each), then width and
// height, big-endian. Bytes 00 00 03 20 at offset 16 give a width of 800. The signature itself is
// not checked.
SIZE PngPictureSize(const std::string& png) {
    if (png.size() < 24) return SIZE{0, 0};
    // Going through unsigned char keeps bytes from 0x80 up from being sign-extended and spoiling
    // the combined value.
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(png[i])); };
    const auto word = [&](std::size_t i) {
        return static_cast<LONG>(byteAt(i) << 24 | byteAt(i + 1) << 16 | byteAt(i + 2) << 8 | byteAt(i + 3));
    };
    return SIZE{word(16), word(20)};
}

void ClickOnScreen(POINT at) {
    // Up to 20 tries of 150 ms, about 3 seconds in all; the click is sent after the last one in
    // any case.
    for (int attempt = 0; attempt < 20; ++attempt) {
        SetCursorPos(at.x, at.y);
        Sleep(150);
        POINT now{};
        if (GetCursorPos(&now) && now.x == at.x && now.y == at.y) break;
    }
    // The events carry no position, so they act where the pointer is. Sending both in one call
    // keeps other input from coming between press and release.
    INPUT clicks[2] = {};
    clicks[0].type = clicks[1].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, clicks, sizeof(INPUT));
}

void ClickAt(HWND window, POINT point) {
    RECT rect{};
    GetWindowRect(window, &rect);
    // The offset counts from the outer frame, not the client area: a window at 100,50 and point
    // 10,5 give a click at 110,55.
    ClickOnScreen(POINT{rect.left + point.x, rect.top + point.y});
    Sleep(300);
}

}  // namespace drive
