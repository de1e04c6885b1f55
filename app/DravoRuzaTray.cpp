#include "DravoRuzaTray.h"

#include <iterator>

#include "DravoRuzaTray_logic.h"
#include "IconWin.h"
#include "KWTool.h"
#include "Layout.h"
#include "VYACPI.h"
#include "Warning.h"
#include "WindowScopes.h"
#include "lingwa.h"
#include "shadow.h"
#include "vyraservice.h"

TForm1* Form1 = nullptr;

namespace {

constexpr int kUserBalloonIcon = 4;
const wchar_t* const kTrayMenuKeys[] = {L"Exit"};
constexpr std::intptr_t kExitItemTag = 0;
// Posted by the controller's shell window to itself when the shell has restarted;
// registered, since that window is a top-level one and hears every broadcast.
constexpr wchar_t kShellRestartQueuedName[] = L"DravoRuza.ShellRestartQueued";

// One for the process: the tray menu's own loop runs inside the handler, and the
// component's mouse-ups that arrive meanwhile must find it set.
bool gTrayMouseUpRunning = false;

class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : FFlag(flag) { FFlag = true; }
    ~ScopedFlag() { FFlag = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& FFlag;
};

void MoveTopLeft(TControl& control, int left, int top) {
    control.SetBounds(left, top, control.Width(), control.Height());
}

// The main window's actions on the panel, the status and shadow windows.
class FormActions final : public mainwindow::MainWindowActions {
public:
    FormActions(TForm1& form, layout& panel) : FForm(form), FPanel(panel) {}

    bool DebugMode() override { return FPanel.debugMode; }
    void DebugText(const wchar_t* text) override { WriteDebugText(text); }
    bool IsConnected() override { return FPanel.IsConnected(); }
    bool IsShowChecked() override { return FPanel.IsShowChecked(); }
    bool IsKeyBoardInOSD() override { return FPanel.IsKeyBoardInOSD(); }
    bool IsOSDOn() override { return FPanel.IsOSDOn(); }
    void SwitchKeyboard() override { FPanel.SwitchKeyboard(); }
    void SwitchOSD() override { FPanel.SwitchOSD(); }
    bool IsStatusVisible() override { return Form2->Visible(); }
    void ShowStatus() override { Form2->Show(); }
    void HideStatus() override { Form2->Hide(); }
    void MoveShadowToMainWindow() override { MoveTopLeft(*Form3, FForm.Left(), FForm.Top()); }
    void Pause(unsigned milliseconds) override { Sleep(milliseconds); }

private:
    TForm1& FForm;
    layout& FPanel;
};

}  // namespace

// ---- CTrayControl ----------------------------------------------------------------------

CTrayControl::CTrayControl()
    : FReAddTimer(new TTimer(Form1)), FTaskbarCreated(RegisterWindowMessageW(L"TaskbarCreated")),
      FShellRestartQueuedMessage(RegisterWindowMessageW(kShellRestartQueuedName)),
      FShellWindow(AllocateHWnd(TWndMethod(this, &CTrayControl::ShellWindowProc))) {
    FReAddTimer->SetInterval(kTrayReAddMs);
    FReAddTimer->SetEnabled(false);
    FReAddTimer->SetOnTimer(TNotifyEvent(this, &CTrayControl::OnReAddTimer));
}

void CTrayControl::Create() {
    const UnicodeString folder = ProgramFolderPath();
    WriteDebugText(folder.c_str());
    FIcon = std::make_unique<TIcon>();
    FIcon->LoadFromFile(folder + L"resource\\icon.ico");

    FTrayIcon = MakeTrayIcon();
    ShowTrayIcon();
    BuildMenu();
    RetryUntilShown();
}

lm::TsTrayIconW* CTrayControl::MakeTrayIcon() {
    auto* icon = new lm::TsTrayIconW(Form1, kTrayIconId, kTrayCallbackMessage);
    icon->SetTip(L"Dravo Ruza");
    icon->SetBalloonTitle(L"");
    icon->SetBalloonText(L"");
    icon->SetBalloonIconType(kUserBalloonIcon);
    return icon;
}

void CTrayControl::ShowTrayIcon() {
    FTrayIcon->SetVisible(true);
    FTrayIcon->OnMouseUp = TMouseEvent(this, &CTrayControl::OnTrayMouseUp);
}

void CTrayControl::RetryUntilShown() {
    // Restarted, so the first retry is a whole interval away; off once the icon shows.
    if (FReAddTimer->Enabled()) FReAddTimer->SetEnabled(false);
    if (!FTrayIcon->GetVisible()) FReAddTimer->SetEnabled(true);
}

void CTrayControl::ShellWindowProc(TMessage& message) {
    AnswerUnhandledMessage(message);
    switch (traycontrol::ShellWindowStepFor(message.Msg, FTaskbarCreated, FShellRestartQueuedMessage,
                                            FShellRestartQueued)) {
    case traycontrol::ShellWindowStep::QueueRestart:
        QueueShellRestart();
        break;
    case traycontrol::ShellWindowStep::ActOnQueuedRestart:
        FShellRestartQueued = false;
        OnShellRestarted();
        break;
    case traycontrol::ShellWindowStep::None:
        break;
    }
}

void CTrayControl::QueueShellRestart() {
    // The shell's broadcast is a sent message, so it can arrive inside any call of
    // ours that waits for the shell, the component's own adds and deletes among
    // them. It is acted on from the message loop instead, once for a whole burst.
    if (FShellRestartQueued || !FShellWindow) return;
    FShellRestartQueued = PostMessageW(FShellWindow.get(), FShellRestartQueuedMessage, 0, 0) != FALSE;
}

void CTrayControl::OnShellRestarted() {
    if (!FTrayIcon) return;   // Create did not get so far
    if (gTrayMouseUpRunning) {
        // The menu's loop, and an error's box, run inside the component's window
        // procedure; the component is replaced once the mouse-up is over.
        FShellRestartedMeanwhile = true;
        return;
    }
    RebuildTrayIcon();
}

void CTrayControl::RebuildTrayIcon() {
    // The new shell has lost the icon, but the component still counts it as shown
    // and would add nothing. A fresh component adds it; freeing the old one first
    // deletes the icon in case the shell kept it, so it is there once either way.
    // The fresh one is made first: if that fails, the old one stays in place.
    lm::TsTrayIconW* const fresh = MakeTrayIcon();
    FreeComponent(FTrayIcon);
    FTrayIcon = fresh;
    ShowTrayIcon();
    RetryUntilShown();
}

void CTrayControl::BuildMenu() {
    FMenu = new TPopupMenu(Form1);
    FMenu->SetOwnerDraw(false);
    FMenu->OnPopup = TNotifyEvent(this, &CTrayControl::OnMenuPopup);
    FMenu->SetAutoHotkeys(maManual);
    FMenuItems.assign(std::size(kTrayMenuKeys), nullptr);
    for (std::size_t index = 0; index < std::size(kTrayMenuKeys); ++index) {
        TMenuItem* item = new TMenuItem(Form1);
        FMenuItems[index] = item;
        item->SetCaption(TranslateString(kTrayMenuKeys[index]));
        item->SetTag(static_cast<std::intptr_t>(index));
        item->OnClick = TNotifyEvent(this, &CTrayControl::OnMenuItemClick);
        FMenu->Items()->Add(item);
    }
}

void CTrayControl::Destroy() {
    FShellWindow.reset();
    if (FReAddTimer->Enabled()) FReAddTimer->SetEnabled(false);
    for (TMenuItem* item : FMenuItems) {
        if (item) FreeComponent(item);
    }
    FMenuItems.clear();
    if (FMenu) FreeComponent(FMenu);
    FMenu = nullptr;
    FIcon.reset();
    if (FTrayIcon) FreeComponent(FTrayIcon);
    FTrayIcon = nullptr;
}

void CTrayControl::OnTrayMouseUp(TObject* sender, TMouseButton button, TShiftState, int, int) {
    if (gTrayMouseUpRunning) return;
    {
        ScopedFlag running(gTrayMouseUpRunning);
        // An error is shown before the flag goes: its box runs a message loop inside
        // the component's window procedure, where a rebuild would free the component
        // under its own code. A failure to show it ends here too, or the component
        // would show a second box with the flag gone.
        AtWindowEdge(sender, [&] { ActOnTrayButton(button); });
    }
    QueueShellRestartHeardMeanwhile();
}

void CTrayControl::ActOnTrayButton(TMouseButton button) {
    if (button == mbRight) {
        POINT cursor{};
        GetCursorPos(&cursor);
        FMenu->Popup(cursor.x, cursor.y);   // returns when the menu has closed
    } else if (button == mbLeft) {
        Form1->OnShow(nullptr);
    }
}

void CTrayControl::QueueShellRestartHeardMeanwhile() {
    if (!FShellRestartedMeanwhile) return;
    FShellRestartedMeanwhile = false;
    QueueShellRestart();
}

void CTrayControl::OnMenuPopup(TObject*) {
    // The menu closes when the user clicks elsewhere only while a window of ours
    // is in the foreground; none of them is shown for it. A box shown while the
    // main window is made runs a message loop, so the menu can open before the
    // helper window exists: the application's window, there from the start,
    // serves then.
    const HWND applicationWindow = Application->Handle();
    if (IsIconic(applicationWindow) || !WarningForm) {
        SetForegroundWindow(applicationWindow);
        return;
    }
    WarningForm->SetWidth(0);
    SetForegroundWindow(WarningForm->Handle());
}

void CTrayControl::OnMenuItemClick(TObject* sender) {
    const auto* item = dynamic_cast<TComponent*>(sender);
    if (item && item->Tag() == kExitItemTag) Form1->Close();
}

void CTrayControl::OnReAddTimer(TObject*) {
    FReAddTimer->SetEnabled(false);
    FTrayIcon->SetVisible(true);
    if (!FTrayIcon->GetVisible()) FReAddTimer->SetEnabled(true);
}

// ---- TForm1 ----------------------------------------------------------------------------

TForm1::TForm1(TComponent* owner) : TForm(owner) {
    SetCaption(L"DravoPluse!");
    SetBorderStyle(bsNone);
    SetClientWidth(391);
    SetClientHeight(270);
    Font()->SetName(L"Tahoma");
    Font()->SetHeight(-11);
    OnCreate = TNotifyEvent(this, &TForm1::FormCreate);
    OnDestroy = TNotifyEvent(this, &TForm1::FormDestroy);
    OnShow = TNotifyEvent(this, &TForm1::FormShow);
    OnHide = TNotifyEvent(this, &TForm1::FormHide);
    OnClose = TCloseEvent(this, &TForm1::FormClose);
}

TForm1::~TForm1() {
    // The panel goes with this object, before the base classes free the child
    // controls and the window, whose last messages must not reach MyWindowProc.
    WindowProc = TWndMethod(this, &TForm1::WndProc);
}

void TForm1::FormCreate(TObject*) {
    VyAcpiInitialize();
    FTrayControl = std::make_unique<CTrayControl>();
    FTrayControl->Create();
    FPanel = std::make_unique<layout>(this);
    FPanel->BuildBackground();
    FPanel->BuildPanel();
    FPanel->Initialize();
    FPanel->SetStatusWindow(Form2);
    WindowProc = TWndMethod(this, &TForm1::MyWindowProc);
    RegisterNotify();
    FormActions actions(*this, *FPanel);
    mainwindow::ApplyStatusAtStart(actions);
}

void TForm1::FormDestroy(TObject*) {
    if (!FTrayControl) return;
    FTrayControl->Destroy();
    FTrayControl.reset();
}

void TForm1::FormShow(TObject*) {
    const TPoint origin = mainwindow::CentredOrigin(
        TSize{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, TSize{Width(), Height()});
    MoveTopLeft(*this, origin.X, origin.Y);
    MoveTopLeft(*Form3, Left(), Top());
    Show();   // while hidden, this runs FormShow again as OnShow, to the same effect
    Form3->Show();
}

void TForm1::MyWindowProc(TMessage& message) {
    FormActions actions(*this, *FPanel);
    if (mainwindow::HandleMainWindowMessage(message, actions)) WndProc(message);
}

void TForm1::FormHide(TObject*) { Form3->Hide(); }

void TForm1::FormClose(TObject*, TCloseAction&) {
    WriteDebugText(L"FormClose_Begin");
    Form2->Destroying();
    Form2->Close();
    WriteDebugText(L"Form2->Close");
    Form3->Destroying();
    Form3->Close();   // the main form: the message loop ends
    WriteDebugText(L"FormClose_End");
}

void TForm1::RegisterNotify() {
    FNotifyTimer = new TTimer(this);
    FNotifyTimer->SetInterval(mainwindow::kSubscriptionRetryMs);
    FNotifyTimer->SetOnTimer(TNotifyEvent(this, &TForm1::OnNotifyTimer));
    FNotifyTimer->SetEnabled(false);
    TrySubscribe();
}

void TForm1::OnNotifyTimer(TObject*) { TrySubscribe(); }

void TForm1::TrySubscribe() {
    FSubscribed = VySysSvr_RegisterNotify(Handle(), mainwindow::kServiceSubscriptionId) != 0;
    FNotifyTimer->SetEnabled(!FSubscribed);
}

void TForm1::Dispatch(TMessage& message) {
    static const TMessageMapEntry<TForm1> kMessageMap[] = {
        {mainwindow::kIgnoredFormMessage, &TForm1::IgnoreMessage},
    };
    if (!DispatchMessageMap(this, kMessageMap, message)) TForm::Dispatch(message);
}
