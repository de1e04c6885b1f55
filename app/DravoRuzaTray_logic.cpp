/*
 * Turns messages of the main window and of the tray controller's shell window into decisions.
 * HandleMainWindowMessage tests the LParam before the message number and reaches the device and
 * the windows only through MainWindowActions; its result tells the caller whether the inherited
 * procedure runs too. Nothing is remembered between calls: the device is asked afresh, and the
 * queued-restart flag comes in as an argument.
 */
#include "DravoRuzaTray_logic.h"

namespace mainwindow {

namespace {

void GatedText(MainWindowActions& actions, const wchar_t* text) {
    if (actions.DebugMode()) actions.DebugText(text);
}

void HandleServiceNotification(MainWindowActions& actions) {
    GatedText(actions, L"Notify...0xA0020001\n");
    // With Show unticked the status window is left as it is, neither shown nor hidden.
    if (!actions.IsShowChecked()) return;
    if (actions.IsKeyBoardInOSD())
        actions.ShowStatus();
    else
        actions.HideStatus();
}

void HandleKeyboardSwitchKey(MainWindowActions& actions) {
    GatedText(actions, L"WM_ZAMREL1_Begin\n");
    if (actions.IsConnected()) {
        if (actions.IsOSDOn()) {
            if (!actions.IsStatusVisible() && actions.IsShowChecked()) actions.ShowStatus();
            actions.SwitchKeyboard();
        }
    } else {
        GatedText(actions, L"WM_ZAMREL1:Disconnected Device\n");
    }
    GatedText(actions, L"WM_ZAMREL1_End\n");
}

void HandleDisplayKey(MainWindowActions& actions) {
    if (!actions.IsConnected()) return;
    GatedText(actions, L"WM_ZAMREL2_Begin\n");
    actions.SwitchOSD();
    if (actions.IsShowChecked()) {
        // The state is asked for only after this wait, which blocks the calling thread; with Show
        // unticked there is no query and so no wait.
        actions.Pause(kDisplaySettleMs);
        if (actions.IsOSDOn())
            actions.ShowStatus();
        else
            actions.HideStatus();
    }
    GatedText(actions, L"WM_ZAMREL2_End\n");
}

}  // namespace

bool IsServiceNotification(std::intptr_t lParam) {
    // A 32-bit LPARAM holds the value sign-extended when it is widened; a 64-bit
    // one as it was posted.
    const auto asUnsigned = static_cast<std::uintptr_t>(lParam);
    if (asUnsigned == kServiceNotifyLParam) return true;
    // The top bit of 0xA0020001 is set, so sign extension to 64 bits gives 0xFFFFFFFFA0020001,
    // which the test above misses.
    return lParam == static_cast<std::intptr_t>(static_cast<std::int32_t>(kServiceNotifyLParam));
}

bool HandleMainWindowMessage(const TMessage& message, MainWindowActions& actions) {
    if (IsServiceNotification(message.LParam)) {
        HandleServiceNotification(actions);
        return false;
    }
    switch (message.Msg) {
    case kWmMove:
    case kWmMoving:
        actions.MoveShadowToMainWindow();
        break;
    case kWmClose:
        actions.DebugText(L"WM_CLOSE\n");
        break;
    case WM_ZAMREL1:
        HandleKeyboardSwitchKey(actions);
        break;
    case WM_ZAMREL2:
        HandleDisplayKey(actions);
        break;
    case kWmEraseBkgnd:
        return false;   // the window's background is never erased
    default:
        break;
    }
    return true;
}

void ApplyStatusAtStart(MainWindowActions& actions) {
    if (!actions.IsKeyBoardInOSD())
        actions.HideStatus();
    else if (actions.IsShowChecked())
        actions.ShowStatus();
}

TPoint CentredOrigin(TSize screen, TSize window) {
    // A 391 by 270 window on a 1920 by 1080 screen lands at 764, 405; one larger than the screen
    // can get a negative origin.
    return TPoint{(screen.cx - window.cx) / 2, (screen.cy - window.cy) / 2};
}

}  // namespace mainwindow

namespace traycontrol {

ShellWindowStep ShellWindowStepFor(std::uint32_t msg, std::uint32_t taskbarCreated, std::uint32_t restartQueued,
                                   bool aRestartIsQueued) {
    // Unregistered, either message is WM_NULL, which any program may send to ask
    // whether a window answers.
    if (msg == taskbarCreated && taskbarCreated != 0) return ShellWindowStep::QueueRestart;
    // The flag must be set as well, so a message with this number that arrives when no restart is
    // queued does nothing.
    if (msg == restartQueued && aRestartIsQueued) return ShellWindowStep::ActOnQueuedRestart;
    return ShellWindowStep::None;
}

}  // namespace traycontrol
