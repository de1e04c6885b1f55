#pragma once
// The user-interface language index from the name the language library reports.
#include "Types.h"

// 0 English, 1 French, 2 German, 3 Japanese, 4 Russian, 5 Spanish, 6 TChinese,
// 7 SChinese, compared ignoring case; an empty or any other name gives 0.
int LanguageIndexOfName(const UnicodeString& name);
