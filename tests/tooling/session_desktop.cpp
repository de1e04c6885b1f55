// Holds the desktop of a Wine test session (cmake/wine-emulator) while the session
// lasts: Wine ends a desktop about a second after the last program on it ends. It
// makes the desktop, creates the file named by its argument to say so, and waits
// until the session ends it. It shows no window.
//
//   session_desktop.exe READY_FILE
#include <windows.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    GetDesktopWindow();   // makes the session's desktop now, if there is none yet
    HANDLE ready = CreateFileA(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready == INVALID_HANDLE_VALUE) return 1;
    CloseHandle(ready);
    Sleep(INFINITE);   // ended with the session's wineserver
    return 0;
}
