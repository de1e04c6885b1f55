#pragma once
// What the panel's tests under Wine share: a program folder of their own (with a
// copy of the skins when asked), the device reached through the stand-in without
// its pauses, the stand-ins' call log, and the main and status windows.
#include "Win32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "DravoRuzaTray.h"
#include "FileTree.h"
#include "IconWin.h"
#include "Layout.h"
#include "SimTestSupport.h"
#include "Handles.h"
#include "SysUtils.h"
#include "devicelink.h"

namespace paneltest {

using testfiles::RemoveTree;

// Copies the tree under from to to, all but the file whose path under from is skipped.
inline void CopyTree(const UnicodeString& from, const UnicodeString& to, const UnicodeString& skipped) {
    ASSERT_TRUE(testfiles::CopyTree(from, to, skipped)) << WideToUtf8(from);
}

// The skins copied beside the test program at build time.
inline UnicodeString BuiltSkins() { return ProgramFolderPath() + L"resource\\"; }

// A program folder under the temporary folder, removed with everything in it.
class ProgramFolder {
public:
    ProgramFolder() {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        FPath = UnicodeString(base) + L"dravo_panel_" + IntToStr(GetCurrentProcessId()) + L"\\";
        RemoveTree(FPath);
        CreateDirectoryW(FPath.c_str(), nullptr);
    }
    ~ProgramFolder() { RemoveTree(FPath); }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    const UnicodeString& Path() const { return FPath; }
    // resource\ with every skin but skipped (a path under resource\).
    void CopySkins(const UnicodeString& skipped = UnicodeString()) {
        CopyTree(BuiltSkins(), FPath + L"resource\\", skipped);
    }
    void WriteConfig(const std::string& text) const {
        const KernelHandle file = OwnFile(CreateFileW((FPath + L"config.ini").c_str(), GENERIC_WRITE, 0, nullptr,
                                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(file);
        DWORD written = 0;
        WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
    // A value of config.ini; "(none)" when it is not there.
    std::string Stored(const wchar_t* section, const wchar_t* key) const {
        wchar_t value[256] = {};
        GetPrivateProfileStringW(section, key, L"(none)", value, 256, (FPath + L"config.ini").c_str());
        return WideToUtf8(value);
    }
    bool HasConfig() const { return GetFileAttributesW((FPath + L"config.ini").c_str()) != INVALID_FILE_ATTRIBUTES; }

private:
    UnicodeString FPath;
};

// The stand-in device, without the pauses, which it counts; debug texts collected.
class StandInDevice final : public devicelink::DevicePort {
public:
    std::vector<std::uint32_t> pauses;
    std::vector<std::string> debugTexts;

    bool SetDeviceValue(std::uint32_t function, std::uint32_t value) override {
        return ::SetDeviceValue(function, value);
    }
    bool GetDeviceValue(std::uint32_t function, std::uint32_t* value) override {
        return ::GetDeviceValue(function, value);
    }
    void Pause(std::uint32_t ms) override { pauses.push_back(ms); }
    void DebugText(const wchar_t* text) override { debugTexts.push_back(WideToUtf8(text)); }
};

// The main window, the status window and a panel on them, in a program folder of
// the test's own, with the stand-ins logging. The form frees every control but the
// key boxes, which, as in the program, nothing frees.
class PanelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeDeviceLibrary();
        mainForm = new TForm1(nullptr);
        // Its show and hide handlers move the shadow window, which these tests do not make.
        mainForm->OnShow = nullptr;
        mainForm->OnHide = nullptr;
        statusForm = new TForm2(nullptr);
        panel = std::make_unique<layout>(mainForm);
        panel->exeDir = folder.Path();
        panel->SetDevicePort(&device);
        panel->SetStatusWindow(statusForm);
    }
    void TearDown() override {
        panel.reset();
        FreeComponent(statusForm);
        FreeComponent(mainForm);
    }

    // The log's lines from index from on that begin with one of the prefixes.
    std::vector<std::string> LogSince(std::size_t from, const std::vector<std::string>& prefixes) const {
        std::vector<std::string> lines = log.Lines();
        std::vector<std::string> found;
        for (std::size_t i = from; i < lines.size(); ++i)
            for (const std::string& prefix : prefixes)
                if (lines[i].rfind(prefix, 0) == 0) found.push_back(lines[i]);
        return found;
    }
    std::string Window() const { return simtest::HandleText(mainForm->Handle()); }

    simtest::TempLog log;
    ProgramFolder folder;
    StandInDevice device;
    TForm1* mainForm = nullptr;
    TForm2* statusForm = nullptr;
    std::unique_ptr<layout> panel;
};

}  // namespace paneltest
