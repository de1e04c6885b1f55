#pragma once
// The owner of a kernel object (event, process, thread, file), declared without the
// system's headers so that a platform-free declaration can hold one. Handles.h gives
// the closing (CloseHandle) and OwnFile.
#include <memory>

struct KernelHandleDeleter {
    inline void operator()(void* handle) const noexcept;
};
using KernelHandle = std::unique_ptr<void, KernelHandleDeleter>;
