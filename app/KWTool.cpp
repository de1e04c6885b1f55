/*
 * Routes debug text, tests for a debug file, reads and writes config.ini values, and binds the
 * four entry points of zamrel.dll. Binding goes through LoadFrom, which clears the old pointers,
 * collects the new ones in locals and stores them once the set is complete. The hot-key calls test
 * their own pointer first, so they may come before a load or after a failed one. The debug sink
 * and the GetInstance binding are shared by the whole process.
 */
#include "KWTool.h"

#include <algorithm>
#include <vector>

#include "Handles.h"
#include "SysUtils.h"

namespace {

DebugTextSink gDebugTextSink = nullptr;

}  // namespace

void WriteDebugText(const wchar_t* text) {
    if (gDebugTextSink)
        gDebugTextSink(text);
    else
        OutputDebugStringW(text);
}

DebugTextSink SetDebugTextSink(DebugTextSink sink) {
    // Read before the overwrite, so a caller can put the earlier sink back afterwards.
    const DebugTextSink previous = gDebugTextSink;
    gDebugTextSink = sink;
    return previous;
}

bool IsDebugFileIn(const UnicodeString& folder) {
    const UnicodeString path = folder + L"debug.txt";
    WriteDebugText(path.c_str());
    // OPEN_EXISTING keeps the test from creating the file, and the share flags let it succeed
    // while another program is writing there.
    const KernelHandle file = OwnFile(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file != nullptr;
}

bool KWTool::IsDebugMode() const { return IsDebugFileIn(ProgramFolderPath()); }

UnicodeString ConfigFile::ReadValue(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue) {
    std::vector<wchar_t> buffer(kConfigValueChars, L'\0');
    const DWORD length = GetPrivateProfileStringW(section, key, defaultValue, buffer.data(),
                                                  static_cast<DWORD>(buffer.size()), FPath.c_str());
    // The returned length leaves out the terminator, so a value cut to fit the 256-character
    // buffer gives 255; the min keeps the length within that bound.
    return UnicodeString(buffer.data(), std::min<std::size_t>(length, buffer.size() - 1));
}

void ConfigFile::WriteValue(const wchar_t* section, const wchar_t* key, const UnicodeString& value) {
    WritePrivateProfileStringW(section, key, value.c_str(), FPath.c_str());
}

zamrelManger& zamrelManger::GetInstance() {
    static zamrelManger instance;
    return instance;
}

bool zamrelManger::Load() { return LoadFrom(ProgramFolderPath() + L"zamrel.dll"); }

bool zamrelManger::LoadFrom(const UnicodeString& libraryPath) {
    // Clearing first means that a failed load leaves no pointers from an earlier binding.
    Forget();
    LibraryHandle library(LoadLibraryW(libraryPath.c_str()));
    if (!library) {
        WriteDebugText(L"zamrelManger::load zamrelDLL fault!");
        return false;
    }
    const auto initKeyboardHook = EntryPoint<InitKeyboardHookFn>(library.get(), "InitKeyboardHook");
    const auto uninstallZamrel = EntryPoint<UninstallZamrelFn>(library.get(), "UninstallZamrel");
    const auto setHotKey = EntryPoint<SetHotKeyFn>(library.get(), "SetHotKey");
    const auto clearHotKey = EntryPoint<ClearHotKeyFn>(library.get(), "ClearHotKey");
    // An incomplete library goes again, with no entry point into it kept.
    if (!initKeyboardHook || !uninstallZamrel || !setHotKey || !clearHotKey) return false;
    FLibrary = library.release();   // kept: the hook it installs stays until the process ends
    FInitKeyboardHook = initKeyboardHook;
    FUninstallZamrel = uninstallZamrel;
    FSetHotKey = setHotKey;
    FClearHotKey = clearHotKey;
    // A zero result is reported as debug text, but the binding stands and the caller still gets
    // true.
    if (FInitKeyboardHook() == 0) WriteDebugText(L"zamrelManger::creat zamrel fault!");
    return true;
}

// Drops the pointers without freeing the library, whose hook may still be running code in it.
void zamrelManger::Forget() {
    FInitKeyboardHook = nullptr;
    FUninstallZamrel = nullptr;
    FSetHotKey = nullptr;
    FClearHotKey = nullptr;
    FLibrary = nullptr;
}

bool zamrelManger::SetHotKey(HWND window, UINT message, UINT virtualKey, BYTE value, BYTE modifierBits) {
    if (!FSetHotKey) return false;
    return FSetHotKey(window, message, virtualKey, value, modifierBits) != 0;
}

void zamrelManger::ClearHotKey() {
    if (FClearHotKey) FClearHotKey();
}

void zamrelManger::UninstallZamrel() {
    if (FUninstallZamrel) FUninstallZamrel();
}
