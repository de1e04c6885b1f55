#pragma once
// The user-interface tool: the language index, fixed when it is first used.
#include "KWUITool_logic.h"

class KWUITool {
public:
    static KWUITool& GetInstance();

    KWUITool();
    KWUITool(const KWUITool&) = delete;
    KWUITool& operator=(const KWUITool&) = delete;

    // 0 English ... 7 SChinese (LanguageIndexOfName).
    int GetLanguage() const { return FLanguage; }

private:
    int FLanguage;
};
