#pragma once
// The main window's decisions, apart from its windows and the device: which test
// applies to a message and in which order, the gated debug texts, which messages
// go on to the inherited window procedure, the status window at start and the
// centred position. And what the tray controller's shell window does with a message.
#include <cstdint>

#include "Classes.h"
#include "Layout_logic.h"
#include "Types.h"

namespace mainwindow {

// The service's notifications carry this LParam, whatever their message number.
constexpr std::uint32_t kServiceNotifyLParam = 0xA0020001;
constexpr wchar_t kServiceSubscriptionId[] = L"DCA9F97F-3ED4-4b5c-A2CD-AB5C7422696C";
constexpr unsigned kSubscriptionRetryMs = 2500;
// Between a display switch and the status query that follows it.
constexpr unsigned kDisplaySettleMs = 300;
// The one entry of the form's message map; it does nothing.
constexpr std::uint32_t kIgnoredFormMessage = 0x408;

constexpr std::uint32_t kWmMove = 0x0003;
constexpr std::uint32_t kWmClose = 0x0010;
constexpr std::uint32_t kWmEraseBkgnd = 0x0014;
constexpr std::uint32_t kWmMoving = 0x0216;

// True for the service's LParam as a 32-bit or a 64-bit window message carries it.
bool IsServiceNotification(std::intptr_t lParam);

// What the window procedure works on: the panel's device queries and commands,
// its debug flag, the status and shadow windows, the debugger output and the pause.
class MainWindowActions {
public:
    virtual bool DebugMode() = 0;
    virtual void DebugText(const wchar_t* text) = 0;
    virtual bool IsConnected() = 0;
    virtual bool IsShowChecked() = 0;
    virtual bool IsKeyBoardInOSD() = 0;
    virtual bool IsOSDOn() = 0;
    virtual void SwitchKeyboard() = 0;
    virtual void SwitchOSD() = 0;
    virtual bool IsStatusVisible() = 0;
    virtual void ShowStatus() = 0;
    virtual void HideStatus() = 0;
    // The shadow window to the main window's top-left corner.
    virtual void MoveShadowToMainWindow() = 0;
    virtual void Pause(unsigned milliseconds) = 0;

protected:
    ~MainWindowActions() = default;
};

// Acts on one message of the main window; true when it then goes on to the
// inherited window procedure.
bool HandleMainWindowMessage(const TMessage& message, MainWindowActions& actions);

// The end of the main window's creation: the status window follows the keyboard
// routing, shown only with Show ticked.
void ApplyStatusAtStart(MainWindowActions& actions);

// Top-left corner that centres a window on the screen, halves rounded toward zero.
TPoint CentredOrigin(TSize screen, TSize window);

}  // namespace mainwindow

namespace traycontrol {

enum class ShellWindowStep { None, QueueRestart, ActOnQueuedRestart };

// What the tray controller's shell window does with msg. taskbarCreated is the
// shell's message once it has (re)started, restartQueued the controller's own,
// which it posts to itself (either 0 when it could not be registered).
ShellWindowStep ShellWindowStepFor(std::uint32_t msg, std::uint32_t taskbarCreated, std::uint32_t restartQueued,
                                   bool aRestartIsQueued);

}  // namespace traycontrol
