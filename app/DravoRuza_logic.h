#pragma once
// The command-line start rule of the program, apart from the platform.
#include <functional>

#include "Types.h"

namespace startrule {

constexpr wchar_t kSingleInstanceClass[] = L"TForm1";
constexpr wchar_t kSingleInstanceCaption[] = L"DravoPluse!";
constexpr wchar_t kStartupSection[] = L"Setting";
constexpr wchar_t kStartupKey[] = L"Startup";
constexpr wchar_t kStartupDefault[] = L"0";

// argumentCount counts the arguments after the program's name; commandLineZero is
// the zeroth entry of the command line. readStartup gives the Startup value of
// config.ini (its default when missing) and is called only when the value decides.
// With an argument the start goes on unless Startup converts to 0. The zeroth
// entry equal to "-auto", in any case, skips the test (a real path never is).
bool ShouldStart(int argumentCount, const UnicodeString& commandLineZero,
                 const std::function<UnicodeString()>& readStartup);

}  // namespace startrule
