/*
 * Passes a window handle between modules of one process through a named section backed by the page
 * file. PublishNotifyWindow creates the section once and overwrites its single slot on later
 * calls; FindNotifyWindow opens and closes it on each call. Publishing has to come first, or the
 * search gives null.
 */
#include "NotifyWindow.h"

#include <memory>
#include <string>

#include "SimHandles.h"

namespace simlog {

namespace {

struct ViewUnmapper {
    void operator()(void* view) const { UnmapViewOfFile(view); }
};
using SectionView = std::unique_ptr<void, ViewUnmapper>;

std::wstring SectionName() { return L"Local\\DravoSimNotifyWindow." + std::to_wstring(GetCurrentProcessId()); }

// Held open by the publisher for the life of the process, so that the section lives on.
struct PublishedSection {
    // Members are destroyed in reverse order, so the view is unmapped before the mapping is
    // closed.
    KernelHandle mapping;
    SectionView view;
};

PublishedSection& Published() {
    static PublishedSection section;
    return section;
}

}  // namespace

bool PublishNotifyWindow(HWND window) {
    PublishedSection& section = Published();
    if (!section.view) {
        KernelHandle mapping(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                sizeof(std::uint64_t), SectionName().c_str()));
        if (!mapping) return false;
        SectionView view(MapViewOfFile(mapping.get(), FILE_MAP_WRITE, 0, 0, sizeof(std::uint64_t)));
        if (!view) return false;
        // Stored only once both steps have succeeded, so after a failure the next call starts
        // again from nothing.
        section.mapping = std::move(mapping);
        section.view = std::move(view);
    }
    *static_cast<volatile std::uint64_t*>(section.view.get()) = reinterpret_cast<std::uintptr_t>(window);
    return true;
}

HWND FindNotifyWindow() {
    KernelHandle mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, SectionName().c_str()));
    if (!mapping) return nullptr;
    SectionView view(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, sizeof(std::uint64_t)));
    if (!view) return nullptr;
    // The slot has 64 bits whatever the pointer size. A new section is filled with zeros, so a
    // read before the first store gives a null window.
    const std::uint64_t value = *static_cast<const volatile std::uint64_t*>(view.get());
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value));
}

}  // namespace simlog
