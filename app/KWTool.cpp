#include "KWTool.h"

#include <algorithm>
#include <vector>

#include "SysUtils.h"

namespace {

DebugTextSink gDebugTextSink = nullptr;

UnicodeString ProgramFolder() { return ExtractFilePath(GetModuleName(nullptr)); }

template <typename Fn>
Fn EntryPoint(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

void WriteDebugText(const wchar_t* text) {
    if (gDebugTextSink)
        gDebugTextSink(text);
    else
        OutputDebugStringW(text);
}

DebugTextSink SetDebugTextSink(DebugTextSink sink) {
    const DebugTextSink previous = gDebugTextSink;
    gDebugTextSink = sink;
    return previous;
}

bool IsDebugFileIn(const UnicodeString& folder) {
    const UnicodeString path = folder + L"debug.txt";
    WriteDebugText(path.c_str());
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

bool KWTool::IsDebugMode() const { return IsDebugFileIn(ProgramFolder()); }

UnicodeString ConfigFile::ReadValue(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue) {
    std::vector<wchar_t> buffer(kConfigValueChars, L'\0');
    const DWORD length = GetPrivateProfileStringW(section, key, defaultValue, buffer.data(),
                                                  static_cast<DWORD>(buffer.size()), FPath.c_str());
    return UnicodeString(buffer.data(), std::min<std::size_t>(length, buffer.size() - 1));
}

void ConfigFile::WriteValue(const wchar_t* section, const wchar_t* key, const UnicodeString& value) {
    WritePrivateProfileStringW(section, key, value.c_str(), FPath.c_str());
}

zamrelManger& zamrelManger::GetInstance() {
    static zamrelManger instance;
    return instance;
}

bool zamrelManger::Load() { return LoadFrom(ProgramFolder() + L"zamrel.dll"); }

bool zamrelManger::LoadFrom(const UnicodeString& libraryPath) {
    Forget();
    FLibrary = LoadLibraryW(libraryPath.c_str());
    if (!FLibrary) {
        WriteDebugText(L"zamrelManger::load zamrelDLL fault!");
        return false;
    }
    FInitKeyboardHook = EntryPoint<InitKeyboardHookFn>(FLibrary, "InitKeyboardHook");
    FUninstallZamrel = EntryPoint<UninstallZamrelFn>(FLibrary, "UninstallZamrel");
    FSetHotKey = EntryPoint<SetHotKeyFn>(FLibrary, "SetHotKey");
    FClearHotKey = EntryPoint<ClearHotKeyFn>(FLibrary, "ClearHotKey");
    if (!FInitKeyboardHook || !FUninstallZamrel || !FSetHotKey || !FClearHotKey) {
        const HMODULE incomplete = FLibrary;
        Forget();   // no entry point may outlive the library it points into
        FreeLibrary(incomplete);
        return false;
    }
    if (FInitKeyboardHook() == 0) WriteDebugText(L"zamrelManger::creat zamrel fault!");
    return true;
}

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
