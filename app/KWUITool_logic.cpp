/*
 * Maps a language name to its index by a linear search that folds both sides to upper case, so
 * "schinese" gives 7.
 */
#include "KWUITool_logic.h"

#include <iterator>

#include "SysUtils.h"

namespace {

// The position is the index; layout::kRussian relies on Russian staying at 4.
const wchar_t* const kLanguageNames[] = {L"English", L"French",  L"German",   L"Japanese",
                                         L"Russian", L"Spanish", L"TChinese", L"SChinese"};

}  // namespace

int LanguageIndexOfName(const UnicodeString& name) {
    const UnicodeString wanted = UpperCase(name);
    for (int index = 0; index < int(std::size(kLanguageNames)); ++index)
        if (UpperCase(kLanguageNames[index]) == wanted) return index;
    return 0;
}
