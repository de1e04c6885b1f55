/*
 * Implements the file stream directly on Win32 calls: the constructor opens an existing file or
 * throws, the other methods work on that one handle, and the destructor closes it. Reading and
 * SetPosition share the handle's file pointer, so each Read continues where the last one ended.
 */
#include <windows.h>

#include "Classes.h"

namespace {

DWORD AccessOf(std::uint16_t mode) {
    switch (mode & 0x0F) {
    case fmOpenWrite: return GENERIC_WRITE;
    case fmOpenReadWrite: return GENERIC_READ | GENERIC_WRITE;
    default: return GENERIC_READ;
    }
}

// Sharing sits in bits 4 to 7. A mode with none of them set, such as plain fmOpenRead, lets others
// read but not write.
DWORD ShareOf(std::uint16_t mode) {
    switch (mode & 0xF0) {
    case fmShareExclusive: return 0;
    case fmShareDenyWrite: return FILE_SHARE_READ;
    case fmShareDenyNone: return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default: return FILE_SHARE_READ;
    }
}

UnicodeString SystemErrorText(DWORD error) {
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
    : FHandle(CreateFileW(fileName.c_str(), AccessOf(mode), ShareOf(mode), nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr)) {
    // CreateFileW reports failure with this value, not null. The throw leaves the constructor, so
    // the destructor does not run for an unopened file.
    if (FHandle == INVALID_HANDLE_VALUE) {
        throw EFOpenError(L"Cannot open file \"" + fileName + L"\". " + SystemErrorText(GetLastError()));
    }
}

TFileStream::~TFileStream() { CloseHandle(FHandle); }

std::int32_t TFileStream::Read(void* buffer, std::int32_t count) {
    // Keeps a negative count from turning into a huge unsigned one in the cast below.
    if (count <= 0) return 0;
    DWORD read = 0;
    if (!ReadFile(FHandle, buffer, static_cast<DWORD>(count), &read, nullptr)) return 0;
    return static_cast<std::int32_t>(read);
}

std::int64_t TFileStream::Size() const {
    LARGE_INTEGER size{};
    // A failed query gives 0, the same answer as an empty file.
    return GetFileSizeEx(FHandle, &size) ? size.QuadPart : 0;
}

std::int64_t TFileStream::Position() const {
    LARGE_INTEGER zero{}, position{};
    return SetFilePointerEx(FHandle, zero, &position, FILE_CURRENT) ? position.QuadPart : 0;
}

void TFileStream::SetPosition(std::int64_t position) {
    LARGE_INTEGER to{};
    to.QuadPart = position;
    SetFilePointerEx(FHandle, to, nullptr, FILE_BEGIN);
}
