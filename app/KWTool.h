#pragma once
// The tool unit's Windows side: debugger output, the debug-file test, config.ini
// through the profile-string functions, and the binding of the keyboard-hook
// library zamrel.dll.
#include "Win32.h"

#include <utility>

#include "KWTool_logic.h"
#include "Layout_logic.h"
#include "zamrel.h"

// Where debug texts go: the debugger output, unless a test routes them elsewhere.
using DebugTextSink = void (*)(const wchar_t* text);
void WriteDebugText(const wchar_t* text);
// Returns the sink in use before; nullptr puts back the debugger output.
DebugTextSink SetDebugTextSink(DebugTextSink sink);

// What KWTool::IsDebugMode does for the program folder: writes the path of
// debug.txt in folder, and answers whether that file opens for reading.
bool IsDebugFileIn(const UnicodeString& folder);

// config.ini at a full path, values read with buffers of kConfigValueChars.
class ConfigFile final : public ProfileStore {
public:
    explicit ConfigFile(UnicodeString path) : FPath(std::move(path)) {}
    UnicodeString ReadValue(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue) override;
    void WriteValue(const wchar_t* section, const wchar_t* key, const UnicodeString& value) override;

private:
    UnicodeString FPath;
};

// The keyboard-hook library: one binding a process, made on first use and kept.
// Without a library, or with one that lacks an entry point, it holds no entry
// point at all: its calls then do nothing and SetHotKey answers false. A library
// with all four entry points is never released, not even when the binding goes:
// the hook it installed stays until the process ends.
class zamrelManger {
public:
    static zamrelManger& GetInstance();

    zamrelManger() = default;
    zamrelManger(const zamrelManger&) = delete;
    zamrelManger& operator=(const zamrelManger&) = delete;

    // zamrel.dll in the program folder; installs the hook.
    bool Load();
    // A second call binds afresh; the library bound before stays loaded.
    bool LoadFrom(const UnicodeString& libraryPath);

    bool SetHotKey(HWND window, UINT message, UINT virtualKey, BYTE value, BYTE modifierBits);
    void ClearHotKey();
    void UninstallZamrel();

private:
    void Forget();

    HMODULE FLibrary = nullptr;
    InitKeyboardHookFn FInitKeyboardHook = nullptr;
    UninstallZamrelFn FUninstallZamrel = nullptr;
    SetHotKeyFn FSetHotKey = nullptr;
    ClearHotKeyFn FClearHotKey = nullptr;
};

// The binding as the panel's hot-key application sees it, for one window.
class WindowHotKeyHook final : public HotKeyHook {
public:
    WindowHotKeyHook(zamrelManger& manager, HWND window) : FManager(manager), FWindow(window) {}
    void ClearHotKey() override { FManager.ClearHotKey(); }
    bool SetHotKey(std::uint32_t message, std::uint32_t virtualKey, std::uint8_t value,
                   std::uint8_t modifierBits) override {
        return FManager.SetHotKey(FWindow, message, virtualKey, value, modifierBits);
    }

private:
    zamrelManger& FManager;
    HWND FWindow;
};
