// A language library for the binding's tests, built in variants (see
// CMakeLists.txt). It logs the capacities it is called with, and says yes with a
// byte other than 1, as any non-zero byte counts as yes.
#include <windows.h>

#include <algorithm>
#include <string>

#include "Lingwa.h"

namespace {
std::string gCapacities;
}

extern "C" {

__declspec(dllexport) DWORD WINAPI VyTranslateStr(const wchar_t* key, wchar_t* buffer, DWORD capacity) {
    gCapacities += std::to_string(capacity) + ";";
    const std::wstring wanted = key;
    std::wstring text = L"T:" + wanted;
    if (wanted == L"LONG") text.assign(5000, L'L');
    if (wanted == L"EMPTY") text.clear();
    const std::size_t fits = std::min<std::size_t>(text.size(), capacity - 1);
    std::copy_n(text.begin(), fits, buffer);
    buffer[fits] = L'\0';
    return static_cast<DWORD>(text.size());
}

#if FAKE_HAS_NAME
__declspec(dllexport) BOOLEAN WINAPI VyGetLangName(wchar_t* buffer) {
    lstrcpyW(buffer, L"russian");
    return FAKE_NAME_GIVEN ? 0x80 : 0;
}
#endif

// The capacities since the library was loaded or the log last taken, and a fresh log.
__declspec(dllexport) const char* WINAPI FakeTakeCapacities() {
    static std::string taken;
    taken.swap(gCapacities);
    gCapacities.clear();
    return taken.c_str();
}

}  // extern "C"
