#pragma once
// The stand-ins' owners of kernel handles (events, threads, files, sections) and of
// library references, the typed look-up of a library's entry points, and the folder
// of the running program. The stand-ins do not use the class library.

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

namespace simlog {

struct KernelHandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
// Null when empty; a file that failed to open (INVALID_HANDLE_VALUE) goes in as null.
using KernelHandle = std::unique_ptr<void, KernelHandleCloser>;

struct ModuleReleaser {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
// A reference on a library (LoadLibrary, GetModuleHandleEx), given back with FreeLibrary.
using ModuleHandle = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleReleaser>;

// The exported function `name` (or ordinal, via MAKEINTRESOURCEA) as its own type;
// null when the module does not export it.
template <typename Fn>
Fn EntryPoint(HMODULE module, const char* name) {
    static_assert(std::is_pointer_v<Fn> && std::is_function_v<std::remove_pointer_t<Fn>>,
                  "EntryPoint gives a pointer to a function");
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The folder of the running program's file, ending with a backslash.
inline std::wstring ProgramFolder() {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    const std::wstring path(exe);
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

}  // namespace simlog
