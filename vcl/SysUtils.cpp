/*
 * Answers questions about files and loaded modules through the Windows API, reporting failure by
 * an empty or false result.
 */
#include <windows.h>

#include <vector>

#include "SysUtils.h"

bool FileExists(const UnicodeString& fileName) {
    const DWORD attributes = GetFileAttributesW(fileName.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

UnicodeString GetModuleName(void* module) {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(static_cast<HMODULE>(module), buffer.data(),
                                                static_cast<DWORD>(buffer.size()));
        if (length == 0) return UnicodeString();
        // A truncated name returns the full buffer size, so only a smaller length is complete; 260
        // returned for 260 characters retries with 520.
        if (length < buffer.size()) return UnicodeString(buffer.data(), length);
        buffer.resize(buffer.size() * 2);   // cut short: try a larger buffer
    }
}

UnicodeString ProgramFolderPath() { return ExtractFilePath(GetModuleName(nullptr)); }
