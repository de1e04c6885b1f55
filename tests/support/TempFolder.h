#pragma once
// Test files in a folder of their own under the temporary folder.
#include "Win32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Handles.h"
#include "SysUtils.h"

namespace testfiles {

using Bytes = std::vector<std::uint8_t>;

// A folder of its own under the temporary folder, removed with what the test wrote.
class TempFolder {
public:
    TempFolder() {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        FPath = UnicodeString(base) + L"dravo_test_" + IntToStr(GetCurrentProcessId()) + L"_" + IntToStr(++FCounter) + L"\\";
        CreateDirectoryW(FPath.c_str(), nullptr);
    }
    ~TempFolder() {
        for (const UnicodeString& file : FFiles) DeleteFileW(file.c_str());
        RemoveDirectoryW(FPath.c_str());
    }
    UnicodeString Write(const UnicodeString& name, const Bytes& bytes) {
        const UnicodeString path = FPath + name;
        {
            const KernelHandle file = OwnFile(
                CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
            EXPECT_TRUE(file) << WideToUtf8(path);
            DWORD written = 0;
            WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        }
        FFiles.push_back(path);
        return path;
    }
    UnicodeString Path(const UnicodeString& name) const { return FPath + name; }

private:
    static inline int FCounter = 0;
    UnicodeString FPath;
    std::vector<UnicodeString> FFiles;
};

}  // namespace testfiles
