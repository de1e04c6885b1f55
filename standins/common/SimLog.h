#pragma once
// The stand-ins' test switches (DRAVO_SIM_* environment variables, see
// standins/README.md) and their call log.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SimLog_logic.h"

namespace simlog {

constexpr wchar_t kEnvLog[] = L"DRAVO_SIM_LOG";
constexpr wchar_t kEnvConnected[] = L"DRAVO_SIM_CONNECTED";
constexpr wchar_t kEnvRefusals[] = L"DRAVO_SIM_REFUSE";
constexpr wchar_t kEnvLanguage[] = L"DRAVO_SIM_LANG";
constexpr wchar_t kEnvHookHold[] = L"DRAVO_SIM_HOOK_HOLD";

// nullopt when the variable is not set; an empty text when it is set to nothing.
std::optional<std::wstring> ReadEnvironment(const wchar_t* name);

// Appends one line to the file that DRAVO_SIM_LOG names, creating it; does nothing
// when the variable is unset or empty, or the file cannot be written.
void Log(std::string_view library, std::string_view entry, const std::vector<Field>& arguments,
         const std::vector<Field>& results = {});

}  // namespace simlog
