#pragma once
// The tray controller (icon, tip, menu, re-add timer) and the hidden main window
// TForm1, where the hot keys and the service's notifications arrive.
#include <memory>
#include <vector>

#include "ExtCtrls.h"
#include "Forms.h"
#include "Graphics.h"
#include "Menus.h"
#include "VyTrayIconW.h"

class layout;

constexpr UINT kTrayIconId = 1;
constexpr UINT kTrayCallbackMessage = 1114;
constexpr unsigned kTrayReAddMs = 5000;

class CTrayControl {
public:
    // Makes the re-add timer, owned by Form1.
    CTrayControl();
    CTrayControl(const CTrayControl&) = delete;
    CTrayControl& operator=(const CTrayControl&) = delete;

    // Loads resource\icon.ico (an error goes to the caller and ends the step
    // there), adds the icon with its tip and builds the menu.
    void Create();
    // Stops the timer and frees what Create made.
    void Destroy();
    void BuildMenu();

    void OnTrayMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void OnMenuPopup(TObject* sender);
    void OnMenuItemClick(TObject* sender);
    void OnReAddTimer(TObject* sender);

    lm::TsTrayIconW* TrayIcon() const { return FTrayIcon; }
    TPopupMenu* Menu() const { return FMenu; }
    TTimer* ReAddTimer() const { return FReAddTimer; }
    // The hidden window that hears of a restart of the shell.
    HWND ShellWindow() const { return FShellWindow.get(); }

private:
    lm::TsTrayIconW* MakeTrayIcon();
    void ShowTrayIcon();
    void RetryUntilShown();
    void ShellWindowProc(TMessage& message);
    void QueueShellRestart();
    void OnShellRestarted();
    void RebuildTrayIcon();
    void QueueShellRestartHeardMeanwhile();
    void ActOnTrayButton(TMouseButton button);

    lm::TsTrayIconW* FTrayIcon = nullptr;   // owner Form1, freed here
    std::unique_ptr<TIcon> FIcon;
    TPopupMenu* FMenu = nullptr;            // owner Form1, freed here
    std::vector<TMenuItem*> FMenuItems;     // owner Form1, freed here
    TTimer* FReAddTimer = nullptr;          // owner Form1, which frees it
    UINT FTaskbarCreated = 0;               // the shell's message after it (re)starts
    UINT FShellRestartQueuedMessage = 0;    // ours, posted to FShellWindow
    std::unique_ptr<HWND__, HiddenWindowDeleter> FShellWindow;
    bool FShellRestartQueued = false;       // posted to FShellWindow, not handled yet
    bool FShellRestartedMeanwhile = false;  // heard while a tray mouse-up ran
};

class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* owner);
    ~TForm1() override;

    void FormCreate(TObject* sender);
    void FormDestroy(TObject* sender);
    void FormShow(TObject* sender);
    void MyWindowProc(TMessage& message);
    void FormHide(TObject* sender);
    void FormClose(TObject* sender, TCloseAction& action);

    void RegisterNotify();
    void OnNotifyTimer(TObject* sender);

    CTrayControl* TrayControl() const { return FTrayControl.get(); }
    layout* Panel() const { return FPanel.get(); }
    TTimer* NotifyTimer() const { return FNotifyTimer; }
    bool Subscribed() const { return FSubscribed; }

protected:
    void Dispatch(TMessage& message) override;

private:
    void IgnoreMessage(TMessage&) {}
    void TrySubscribe();

    std::unique_ptr<CTrayControl> FTrayControl;
    // Its controls belong to the form; it holds references only.
    std::unique_ptr<layout> FPanel;
    TTimer* FNotifyTimer = nullptr;   // owner this form, which frees it
    bool FSubscribed = false;
};

extern TForm1* Form1;
