#include "KWUITool.h"

#include "lingwa.h"

KWUITool& KWUITool::GetInstance() {
    static KWUITool instance;
    return instance;
}

KWUITool::KWUITool() : FLanguage(LanguageIndexOfName(GetLanguageName())) {}
