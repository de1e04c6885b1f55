#pragma once
// Whole folders for tests: copied with one file left out, or removed with
// everything in them. Folder paths end with a backslash.
#include "Win32.h"

#include "Types.h"

namespace testfiles {

inline void RemoveTree(const UnicodeString& folder) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const UnicodeString name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(folder + name + L"\\");
            else
                DeleteFileW((folder + name).c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

// Copies the tree under from to to, all but the file whose path under from is
// skipped. False when from cannot be read.
inline bool CopyTree(const UnicodeString& from, const UnicodeString& to, const UnicodeString& skipped = UnicodeString(),
                     const UnicodeString& relative = UnicodeString()) {
    CreateDirectoryW((to + relative).c_str(), nullptr);
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((from + relative + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    bool copied = true;
    do {
        const UnicodeString name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            copied = CopyTree(from, to, skipped, relative + name + L"\\") && copied;
        else if (relative + name != skipped)
            CopyFileW((from + relative + name).c_str(), (to + relative + name).c_str(), FALSE);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return copied;
}

}  // namespace testfiles
