/*
 * Runs the real LingwaDll binding against fake libraries from the lingwa_fakes folder. TestLingwa
 * points the binding at one of them, and TakeFakeCapacities asks the loaded fake which buffer
 * sizes it was offered. A warning box would block the test's thread, so WarningBoxAnswerer watches
 * for it on a second thread, notes its texts and presses OK. The fakes stay loaded from one test
 * to the next, and so do their logs.
 */
#include "lingwa.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "Handles.h"
#include "SysUtils.h"

namespace {

UnicodeString FakeLibrary(const wchar_t* name) {
    return ProgramFolderPath() + L"lingwa_fakes\\" + name;
}

// The capacities the fake was called with since it was loaded or last asked; the
// log starts afresh. A fake once loaded stays loaded.
std::string TakeFakeCapacities(const wchar_t* name) {
    // Finds the module only if it is already loaded, and adds no reference, so asking does not
    // change what the tests observe.
    const HMODULE module = GetModuleHandleW(FakeLibrary(name).c_str());
    if (!module) return "(not loaded)";
    using Fn = const char*(__stdcall*)();
    const auto take = EntryPoint<Fn>(module, "FakeTakeCapacities");
    return take ? take() : "(no log)";
}

// The binding on a library of the test's choice.
class TestLingwa final : public LingwaDll {
public:
    // Load() is called here because FPath is set by now and virtual calls reach this class's
    // GetLibraryPath; neither is true while the base constructor runs.
    explicit TestLingwa(const wchar_t* library) : FPath(FakeLibrary(library)) { Load(); }
    UnicodeString GetLibraryPath() override { return FPath; }

private:
    UnicodeString FPath;
};

// Answers every warning box "LingwaDll" with OK and keeps its texts.
class WarningBoxAnswerer {
public:
    WarningBoxAnswerer() : FThread([this] { Run(); }) {}
    // The thread uses the other members, so it has to end before they are destroyed.
    ~WarningBoxAnswerer() {
        FStop = true;
        FThread.join();
    }
    UnicodeString Texts() {
        std::lock_guard<std::mutex> lock(FMutex);
        return FTexts;
    }

private:
    static BOOL CALLBACK CollectText(HWND child, LPARAM into) {
        // A longer text is cut to 199 characters and the terminator.
        wchar_t text[200] = {};
        GetWindowTextW(child, text, 200);
        *reinterpret_cast<UnicodeString*>(into) += UnicodeString(text) + L"|";
        return TRUE;
    }
    void Run() {
        while (!FStop) {
            if (HWND box = FindWindowW(L"#32770", L"LingwaDll")) {
                UnicodeString texts;
                EnumChildWindows(box, &CollectText, reinterpret_cast<LPARAM>(&texts));
                {
                    std::lock_guard<std::mutex> lock(FMutex);
                    // The texts are stored before OK is pressed. Once the call that showed the box
                    // has returned, Texts() therefore already holds them.
                    FTexts += texts;
                }
                SendMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            }
            Sleep(20);
        }
    }

    std::atomic<bool> FStop{false};
    std::mutex FMutex;
    UnicodeString FTexts;
    // Declared last, so that the flag, the mutex and the texts exist before the thread starts to
    // use them.
    std::thread FThread;
};

}  // namespace

TEST(LingwaDll, TranslatesThroughTheLibraryGrowingTheBuffer) {
    struct Case {
        const wchar_t* key;
        UnicodeString text;
        std::string capacities;
    };
    const Case cases[] = {
        {L"STR_APPLY", L"T:STR_APPLY", "1024;"},
        {L"EMPTY", L"", "1024;"},
        {L"LONG", UnicodeString(5000, L'L'), "1024;2048;3072;4096;5120;"},
    };
    for (const Case& c : cases) {
        TestLingwa lingwa(L"lingwa_complete.dll");
        // Throws away what earlier cases or tests left in the log.
        TakeFakeCapacities(L"lingwa_complete.dll");
        EXPECT_EQ(lingwa.Translate(c.key), c.text) << WideToUtf8(c.key);
        EXPECT_EQ(TakeFakeCapacities(L"lingwa_complete.dll"), c.capacities) << WideToUtf8(c.key);
    }
}

TEST(LingwaDll, LanguageNameOrAWarningOnlyWhenTheLibraryReportsNone) {
    struct Case {
        const wchar_t* library;
        UnicodeString name;
        bool warned;
    };
    const Case cases[] = {
        {L"lingwa_complete.dll", L"russian", false},
        {L"lingwa_noname.dll", L"", true},
        {L"lingwa_partial.dll", L"", false},   // no entry point: nothing to call, nothing to warn about
        {L"missing.dll", L"", false},
    };
    for (const Case& c : cases) {
        TestLingwa lingwa(c.library);
        // Has to be running before GetLangName is called, which may not return until its box is
        // answered.
        WarningBoxAnswerer answerer;
        EXPECT_EQ(lingwa.GetLangName(), c.name) << WideToUtf8(c.library);
        const UnicodeString texts = answerer.Texts();
        EXPECT_EQ(texts.find(L"VyGetLangName error") != UnicodeString::npos, c.warned)
            << WideToUtf8(c.library) << ": " << WideToUtf8(texts);
    }
}

TEST(LingwaDll, MissingLibraryGivesEmptyTexts) {
    for (const wchar_t* library : {L"missing.dll", L"lingwa_partial.dll"}) {
        TestLingwa lingwa(library);
        // One side is a UnicodeString so that the characters are compared and not two pointers.
        // The partial library lacks only the language name, so it still translates.
        EXPECT_EQ(lingwa.Translate(L"STR_APPLY"), library == UnicodeString(L"missing.dll") ? L"" : L"T:STR_APPLY")
            << WideToUtf8(library);
    }
}

TEST(LingwaDll, TheLibraryIsNeverReleased) {
    { TestLingwa lingwa(L"lingwa_complete.dll"); }
    EXPECT_NE(GetModuleHandleW(FakeLibrary(L"lingwa_complete.dll").c_str()), nullptr);
}
