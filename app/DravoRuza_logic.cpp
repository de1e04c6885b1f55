/*
 * Lets the program start without arguments or with a zeroth entry of -AUTO; otherwise the number
 * read from readStartup decides.
 */
#include "DravoRuza_logic.h"

#include "KWTool_logic.h"
#include "SysUtils.h"

namespace startrule {

bool ShouldStart(int argumentCount, const UnicodeString& commandLineZero,
                 const std::function<UnicodeString()>& readStartup) {
    if (argumentCount < 1) return true;
    if (UpperCase(commandLineZero) == L"-AUTO") return true;
    return KWTool::GetInstance().StrToInt(readStartup()) != 0;
}

}  // namespace startrule
