// A language library for the binding's tests, built in variants (see
// CMakeLists.txt). It logs the capacities it is called with.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {
std::string gCapacities;
}

extern "C" {

__declspec(dllexport) std::uint32_t __stdcall VyTranslateStr(const wchar_t* key, wchar_t* buffer,
                                                             std::uint32_t capacity) {
    gCapacities += std::to_string(capacity) + ";";
    const std::wstring wanted = key;
    std::wstring text = L"T:" + wanted;
    if (wanted == L"LONG") text.assign(5000, L'L');
    if (wanted == L"EMPTY") text.clear();
    const std::size_t fits = std::min<std::size_t>(text.size(), capacity - 1);
    std::copy_n(text.begin(), fits, buffer);
    buffer[fits] = L'\0';
    return static_cast<std::uint32_t>(text.size());
}

#if FAKE_HAS_NAME
__declspec(dllexport) bool __stdcall VyGetLangName(wchar_t* buffer) {
    lstrcpyW(buffer, L"russian");
    return FAKE_NAME_RESULT;
}
#endif

__declspec(dllexport) const char* __stdcall FakeCapacities() { return gCapacities.c_str(); }

}  // extern "C"
