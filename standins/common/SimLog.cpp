#include "SimLog.h"

#include "SimHandles.h"

namespace simlog {

namespace {

KernelHandle OpenForAppend(const std::wstring& path) {
    // Append-only access: each write lands at the end even when several processes log.
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return KernelHandle(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

}  // namespace

std::optional<std::wstring> ReadEnvironment(const wchar_t* name) {
    // The size asked for includes the terminating null, so a variable set to
    // nothing answers 1 and an unset one 0.
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return std::nullopt;
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
    if (length >= size) return std::nullopt;   // changed in between; treat as unset
    value.resize(length);
    return value;
}

void Log(std::string_view library, std::string_view entry, const std::vector<Field>& arguments,
         const std::vector<Field>& results) {
    const std::optional<std::wstring> path = ReadEnvironment(kEnvLog);
    if (!path || path->empty()) return;
    const std::string line = FormatLine(library, entry, arguments, results);
    KernelHandle file = OpenForAppend(*path);
    if (!file) return;
    DWORD written = 0;
    WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // namespace simlog
