#pragma once
// The stand-ins' owner of kernel handles: events, threads, files, sections.

#include <windows.h>

#include <memory>

namespace simlog {

struct KernelHandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
// Null when empty; a file that failed to open (INVALID_HANDLE_VALUE) goes in as null.
using KernelHandle = std::unique_ptr<void, KernelHandleCloser>;

}  // namespace simlog
