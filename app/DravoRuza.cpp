// The program's entry point: one instance, the command-line start rule, the four
// forms and the message loop.
#include "Win32.h"

#include <shellapi.h>

#include <memory>

#include "DravoRuzaTray.h"
#include "DravoRuza_logic.h"
#include "IconWin.h"
#include "KWTool.h"
#include "Warning.h"
#include "shadow.h"

namespace {

struct ArgvDeleter {
    void operator()(LPWSTR* argv) const { LocalFree(argv); }
};

struct CommandLine {
    int argumentCount = 0;
    UnicodeString zeroth;
};

CommandLine ReadCommandLine() {
    int count = 0;
    std::unique_ptr<LPWSTR, ArgvDeleter> argv(CommandLineToArgvW(GetCommandLineW(), &count));
    CommandLine line;
    if (!argv || count < 1) return line;
    // The zeroth entry is not counted, so two entries give an argumentCount of 1. When the split
    // fails it stays 0, which ShouldStart takes as a start.
    line.argumentCount = count - 1;
    line.zeroth = argv.get()[0];
    return line;
}

UnicodeString ReadStartupSetting() {
    ConfigFile config(ProgramFolderPath() + kConfigFileName);
    return config.ReadValue(startrule::kStartupSection, startrule::kStartupKey, startrule::kStartupDefault);
}

void RunApplication() {
    Application->Initialize();
    Application->SetMainFormOnTaskBar(true);
    // Form1 comes after Form2 because its FormCreate hands Form2 to the panel and may show or hide
    // it.
    Application->CreateForm(Form3);   // the first form made is the main form
    Application->CreateForm(Form2);
    Application->CreateForm(Form1);
    Application->CreateForm(WarningForm);
    Application->SetShowMainForm(false);
    Application->Run();
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // Tested before any form exists, so the program cannot find its own window; the caption is the
    // one TForm1's constructor sets.
    if (FindWindowW(startrule::kSingleInstanceClass, startrule::kSingleInstanceCaption)) return 0;
    try {
        const CommandLine line = ReadCommandLine();
        // The reader is passed, not its result, so the configuration is read only with an argument
        // present and a zeroth entry other than -AUTO.
        if (!startrule::ShouldStart(line.argumentCount, line.zeroth, ReadStartupSetting)) return 0;
        RunApplication();
    } catch (const Exception& error) {
        Application->ShowException(error);
    } catch (...) {
        Application->ShowException(Exception(L""));
    }
    return 0;
}
