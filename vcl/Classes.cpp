/*
 * Wraps an existing file's kernel handle as a seekable byte stream, and gives code without a
 * visible control a window that can receive messages. The stream's constructor splits one mode
 * word into access and sharing, and the other methods use the handle it leaves. For a hidden
 * window, AllocateHWnd stores a heap copy of the method in the window's user data, UtilWindowProc
 * reads it there for each message, and DeallocateHWnd takes it back and frees it.
 */
#include <windows.h>

#include <memory>

#include "Classes.h"
#include "Forms.h"
#include "Handles.h"
#include "WindowScopes.h"

namespace {

// The low four bits select the access and the next four the sharing. Mode 0x0042 gives 2 here, so
// read and write, and 0x40 in ShareOf, so others may read and write too.
DWORD AccessOf(std::uint16_t mode) {
    switch (mode & 0x0F) {
    case fmOpenWrite: return GENERIC_WRITE;
    case fmOpenReadWrite: return GENERIC_READ | GENERIC_WRITE;
    default: return GENERIC_READ;
    }
}

DWORD ShareOf(std::uint16_t mode) {
    switch (mode & 0xF0) {
    case fmShareExclusive: return 0;
    case fmShareDenyWrite: return FILE_SHARE_READ;
    case fmShareDenyNone: return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default: return FILE_SHARE_READ;
    }
}

UnicodeString SystemErrorText(DWORD error) {
    // The system allocates the buffer and stores its address here, hence the cast at the call and
    // LocalFree below. On failure it stays null, which LocalFree accepts.
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
        0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    UnicodeString message = length ? UnicodeString(text, length) : L"Error " + IntToStr(error);
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r')) message.pop_back();
    return message;
}

}  // namespace

TFileStream::TFileStream(const UnicodeString& fileName, std::uint16_t mode)
    : FHandle(OwnFile(CreateFileW(fileName.c_str(), AccessOf(mode), ShareOf(mode), nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr))) {
    if (!FHandle) {
        throw EFOpenError(L"Cannot open file \"" + fileName + L"\". " + SystemErrorText(GetLastError()));
    }
}

TFileStream::~TFileStream() = default;

std::int32_t TFileStream::Read(void* buffer, std::int32_t count) {
    // A negative count must stop here: cast to DWORD, -1 would become 4294967295.
    if (count <= 0) return 0;
    DWORD read = 0;
    if (!ReadFile(FHandle.get(), buffer, static_cast<DWORD>(count), &read, nullptr)) return 0;
    return static_cast<std::int32_t>(read);
}

std::int64_t TFileStream::Size() const {
    LARGE_INTEGER size{};
    return GetFileSizeEx(FHandle.get(), &size) ? size.QuadPart : 0;
}

std::int64_t TFileStream::Position() const {
    // A move of zero bytes from the current place changes nothing but reports where the pointer
    // stands.
    LARGE_INTEGER zero{}, position{};
    return SetFilePointerEx(FHandle.get(), zero, &position, FILE_CURRENT) ? position.QuadPart : 0;
}

void TFileStream::SetPosition(std::int64_t position) {
    LARGE_INTEGER to{};
    to.QuadPart = position;
    SetFilePointerEx(FHandle.get(), to, nullptr, FILE_BEGIN);
}

// ---- Hidden utility windows --------------------------------------------------------

namespace {

constexpr const wchar_t* kUtilWindowClass = L"TPUtilWindow";

TWndMethod* MethodOf(HWND window) {
    return reinterpret_cast<TWndMethod*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK UtilWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    TWndMethod* method = MethodOf(window);
    // Until AllocateHWnd has handed over the method (during CreateWindowEx), the
    // system's defaults answer; afterwards the method alone does.
    if (!method) return DefWindowProcW(window, msg, wParam, lParam);
    TMessage message{msg, wParam, lParam, 0};
    AtWindowEdge(nullptr, [&] { (*method)(message); });
    return message.Result;
}

void RegisterUtilWindowClass() {
    WNDCLASSW existing{};
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // The class stays registered after the first call, so later calls end here.
    if (GetClassInfoW(instance, kUtilWindowClass, &existing)) return;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = UtilWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kUtilWindowClass;
    if (!RegisterClassW(&windowClass)) throw EOutOfResources(L"Cannot register the utility window class");
}

}  // namespace

HWND AllocateHWnd(const TWndMethod& method) {
    RegisterUtilWindowClass();
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, kUtilWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!window) throw EOutOfResources(L"Cannot create a utility window");
    auto held = std::make_unique<TWndMethod>(method);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(held.release()));   // the window holds it now
    return window;
}

void AnswerUnhandledMessage(TMessage& message) { message.Result = message.Msg == WM_QUERYENDSESSION ? 1 : 0; }

void DeallocateHWnd(HWND window) {
    if (!window) return;
    // The method is freed only when this function returns. The user data is cleared before
    // DestroyWindow, so the closing messages find no method and get the system's default answer.
    std::unique_ptr<TWndMethod> held(MethodOf(window));
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
}
