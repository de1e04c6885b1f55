// Lingwa.dll loaded at run time and its entry points looked up by name, as the
// program does.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Lingwa.h"
#include "SimTestSupport.h"

namespace {

// A character that none of the expected texts contains, put just past the room a call may use, so
// that a write too far shows.
constexpr wchar_t kGuard = L'#';

class LingwaDll : public ::testing::Test {
protected:
    void SetUp() override {
        FModule.reset(LoadLibraryW(simtest::BesideThisProgram(L"Lingwa.dll").c_str()));
        // A fatal failure here keeps the test body from running, so no test calls through a null
        // entry point.
        ASSERT_NE(FModule, nullptr);
        FTranslate = simtest::EntryPoint<VyTranslateStrFn>(FModule.get(), "VyTranslateStr");
        FLangName = simtest::EntryPoint<VyGetLangNameFn>(FModule.get(), "VyGetLangName");
        ASSERT_TRUE(FTranslate && FLangName);
    }

    simtest::ModuleHandle FModule;
    VyTranslateStrFn FTranslate = nullptr;
    VyGetLangNameFn FLangName = nullptr;
};

}  // namespace

TEST_F(LingwaDll, TranslatesKeysIntoTheCallersBuffer) {
    struct Case {
        const wchar_t* key;
        DWORD capacity;
        DWORD length;
        const wchar_t* written;
    };
    const Case cases[] = {
        {L"STR_APPLY", 1024, 5, L"Apply"},
        {L"Exit", 1024, 4, L"Exit"},
        {L"STR_DRAVO_OFFLINE", 4, 22, L"Dra"},   // cut, with the whole length answered
        {L"STR_NO_SUCH_KEY", 1024, 0, L""},
        {nullptr, 1024, 0, L""},
    };
    for (const Case& c : cases) {
        // One element more than the library is told of: with capacity 4 there are five, "Dra" and
        // its null take indexes 0 to 3, and index 4 must still hold the guard.
        std::vector<wchar_t> buffer(c.capacity + 1, kGuard);
        EXPECT_EQ(FTranslate(c.key, buffer.data(), c.capacity), c.length) << c.capacity;
        // The buffer starts as guards only, so an unknown or null key passes only if the call
        // writes a null at the front.
        EXPECT_EQ(std::wstring(buffer.data()), c.written) << c.capacity;
        EXPECT_EQ(buffer[c.capacity], kGuard) << "wrote past the capacity";
    }
    EXPECT_EQ(FTranslate(L"STR_APPLY", nullptr, 0), 5u);
}

TEST_F(LingwaDll, NamesTheLanguageTheEnvironmentSays) {
    struct Case {
        const wchar_t* setting;   // DRAVO_SIM_LANG; null: unset
        BOOLEAN named;
        std::wstring name;
    };
    // Longer than the 50 characters a name may take: 49 letters and the null fill indexes 0 to 49,
    // and index 50 keeps the guard.
    const std::wstring longName(60, L'n');
    const Case cases[] = {
        {nullptr, TRUE, L"English"},
        {L"Russian", TRUE, L"Russian"},
        {L"", FALSE, L""},
        {longName.c_str(), TRUE, std::wstring(49, L'n')},
    };
    for (const Case& c : cases) {
        SetEnvironmentVariableW(L"DRAVO_SIM_LANG", c.setting);
        std::vector<wchar_t> buffer(51, kGuard);
        EXPECT_EQ(FLangName(buffer.data()), c.named) << c.name.size();
        EXPECT_EQ(std::wstring(buffer.data()), c.name);
        EXPECT_EQ(buffer[50], kGuard) << "wrote past the 50 characters";
    }
    // The variable still holds the long name, which succeeded above, so the null buffer alone
    // makes this fail.
    EXPECT_FALSE(FLangName(nullptr));
}

TEST_F(LingwaDll, LogsEachCall) {
    simtest::TempLog log;
    // Unset means English, so the expected line does not depend on a value left by another test.
    SetEnvironmentVariableW(L"DRAVO_SIM_LANG", nullptr);
    wchar_t buffer[1024];
    FTranslate(L"STR_APPLY", buffer, 1024);
    FLangName(buffer);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "Lingwa VyTranslateStr key=\"STR_APPLY\" capacity=1024 -> length=5 text=\"Apply\"",
                               "Lingwa VyGetLangName -> result=1 name=\"English\""}));
}
