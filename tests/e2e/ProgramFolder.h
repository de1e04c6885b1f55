#pragma once
// A folder laid out as dist/ for one run of the program: DravoRuza.exe and the
// stand-ins from the build, resource\ from the source tree, config.ini as the test
// writes it, and the stand-ins' call log. The DRAVO_SIM_* switches set here are
// inherited by the programs started afterwards, and cleared with the folder.
#include "Win32.h"

#include <string>
#include <vector>

namespace drive {

class ProgramFolder {
public:
    // Without the files named in leaveOut (e.g. L"zamrel.dll").
    explicit ProgramFolder(const std::vector<std::wstring>& leaveOut = {});
    // A copy of a folder that is already laid out, such as dist\win64\ (path ends with a backslash).
    struct CopyOfFolder {};
    static constexpr CopyOfFolder kCopyOf{};
    ProgramFolder(CopyOfFolder, const std::wstring& laidOut);
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    const std::wstring& Path() const { return FPath; }
    std::wstring Program() const { return FPath + L"DravoRuza.exe"; }
    std::wstring File(const std::wstring& name) const { return FPath + name; }

    void WriteFile(const std::wstring& name, const std::string& text);
    std::string ReadFile(const std::wstring& name) const;
    void RemoveFile(const std::wstring& name);
    // The call log, one entry a line.
    std::vector<std::string> Log() const;
    // The lines of the log that begin with prefix.
    std::vector<std::string> LogLines(const std::string& prefix) const;

    void SetSwitch(const wchar_t* name, const wchar_t* value);

private:
    void MakeEmptyFolder();

    std::wstring FPath;
    std::vector<std::wstring> FSwitches;
};

}  // namespace drive
