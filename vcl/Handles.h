#pragma once
// Owners of module and kernel handles, and typed look-ups of a module's entry points.
#include <memory>
#include <type_traits>

#include "KernelObject.h"
#include "Win32.h"

// A library from LoadLibrary, freed when its owner goes.
struct LibraryDeleter {
    void operator()(HMODULE module) const noexcept { FreeLibrary(module); }
};
using LibraryHandle = std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryDeleter>;

// A kernel object (event, process, thread, file) is given back with CloseHandle. Files
// opened with CreateFileW report failure as INVALID_HANDLE_VALUE: see OwnFile.
inline void KernelHandleDeleter::operator()(HANDLE handle) const noexcept { CloseHandle(handle); }

// An owner of what CreateFileW returned; empty when it failed.
inline KernelHandle OwnFile(HANDLE file) { return KernelHandle(file == INVALID_HANDLE_VALUE ? nullptr : file); }

// The exported function `name` (or ordinal, via MAKEINTRESOURCEA) of a module as its
// own type; null when the module is null or does not export it.
template <typename Fn>
Fn EntryPoint(HMODULE module, const char* name) {
    static_assert(std::is_pointer_v<Fn> && std::is_function_v<std::remove_pointer_t<Fn>>,
                  "EntryPoint gives a pointer to a function");
    if (!module) return nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
