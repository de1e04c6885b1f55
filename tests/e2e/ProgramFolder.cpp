/*
 * Builds a temporary folder to run the program in, either from the test's build folder and the
 * resource tree or from a copy of a finished layout, and removes it at the end. Both constructors
 * point DRAVO_SIM_LOG at sim.log in that folder, which Log and LogLines then read back.
 * Environment variables belong to the whole test process, so with two objects alive the later
 * one's switches win. Programs started from the folder should have ended before the object goes,
 * as Windows won't delete a running executable.
 */
#include "ProgramFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "FileTree.h"
#include "SysUtils.h"

#ifndef DRAVO_RESOURCE_DIR
#error "DRAVO_RESOURCE_DIR names the source tree's resource folder"
#endif

namespace drive {

namespace {

const wchar_t* const kProgramFiles[] = {L"DravoRuza.exe", L"VYACPI.dll", L"vyraservice.dll",
                                        L"zamrel.dll",    L"Lingwa.dll", L"fembra.dll"};

// The last separator is kept, so names can be appended directly: C:\b\t.exe gives C:\b\.
std::wstring ExeFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

}  // namespace

void ProgramFolder::MakeEmptyFolder() {
    static int counter = 0;
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // The process id separates test processes running at once, the counter separates folders
    // within one. The trailing backslash is required because File() simply appends the name.
    FPath = std::wstring(temp) + L"dravo_e2e_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
            std::to_wstring(++counter) + L"\\";
    CreateDirectoryW(FPath.c_str(), nullptr);
}

ProgramFolder::ProgramFolder(CopyOfFolder, const std::wstring& laidOut) {
    MakeEmptyFolder();
    // EXPECT is used because the fatal ASSERT macros return from the function, which a constructor
    // does not allow.
    EXPECT_TRUE(testfiles::CopyTree(laidOut, FPath)) << WideToUtf8(laidOut);
    SetSwitch(L"DRAVO_SIM_LOG", (FPath + L"sim.log").c_str());
}

ProgramFolder::ProgramFolder(const std::vector<std::wstring>& leaveOut) {
    MakeEmptyFolder();
    const std::wstring build = ExeFolder();
    for (const wchar_t* file : kProgramFiles) {
        // The comparison is exact, so a name in leaveOut has to match the case used in
        // kProgramFiles.
        if (std::find(leaveOut.begin(), leaveOut.end(), file) != leaveOut.end()) continue;
        EXPECT_TRUE(CopyFileW((build + file).c_str(), (FPath + file).c_str(), FALSE)) << WideToUtf8(file);
    }
    EXPECT_TRUE(testfiles::CopyTree(DRAVO_RESOURCE_DIR, FPath + L"resource\\"));
    // Names are relative to the folder, so this also takes out files that came with the resource
    // tree, such as one under resource\.
    for (const std::wstring& file : leaveOut) DeleteFileW((FPath + file).c_str());
    SetSwitch(L"DRAVO_SIM_LOG", (FPath + L"sim.log").c_str());
}

ProgramFolder::~ProgramFolder() {
    // A null value removes the variable; a value it had before SetSwitch is not restored.
    for (const std::wstring& name : FSwitches) SetEnvironmentVariableW(name.c_str(), nullptr);
    testfiles::RemoveTree(FPath);
}

void ProgramFolder::SetSwitch(const wchar_t* name, const wchar_t* value) {
    SetEnvironmentVariableW(name, value);
    FSwitches.push_back(name);
}

// A failed ASSERT leaves only this method, and the caller goes on. The Win32 function needs its ::
// because the member of the same name hides it.
void ProgramFolder::WriteFile(const std::wstring& name, const std::string& text) {
    const HANDLE file = CreateFileW(File(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << WideToUtf8(name);
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

std::string ProgramFolder::ReadFile(const std::wstring& name) const {
    // Sharing for writing allows reading while a program still has the file open for writing. A
    // missing file and an empty one both give an empty string.
    const HANDLE file = CreateFileW(File(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
    CloseHandle(file);
    return text;
}

void ProgramFolder::RemoveFile(const std::wstring& name) { DeleteFileW(File(name).c_str()); }

// Reads the whole file anew on each call. A text of "a\nb\nc" gives a and b; c appears once its
// newline is there.
std::vector<std::string> ProgramFolder::Log() const {
    std::vector<std::string> lines;
    const std::string text = ReadFile(L"sim.log");
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) break;   // a line still being written
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> ProgramFolder::LogLines(const std::string& prefix) const {
    std::vector<std::string> matching;
    for (const std::string& line : Log()) {
        // A line shorter than the prefix does not match, and an empty prefix matches every line.
        if (line.compare(0, prefix.size(), prefix) == 0) matching.push_back(line);
    }
    return matching;
}

}  // namespace drive
