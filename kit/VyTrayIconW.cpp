/*
 * Keeps one notification icon in step with the shell and turns the shell's callback messages into
 * events. The inner class owns the shell record and remembers whether the icon is shown; its text
 * and icon setters only fill the record, and calls about the icon go through Send, which derives
 * flags and balloon text anew. The component adds a hidden window whose procedure receives the
 * callbacks, tries the restore and popup triggers first and then fires the mouse or balloon
 * events. Hiding must come before the window and the icon go.
 */
#include "VyTrayIconW.h"

#include <cstring>
#include <shlwapi.h>

#include "Handles.h"
#include "WindowScopes.h"

namespace lm {

namespace {

// Returns a reference to the slot, so SetShellNotifyIcon can write through it; null means the real
// shell call.
TShellNotifyIcon& ShellNotifyIcon() {
    static TShellNotifyIcon call = nullptr;
    return call;
}

BOOL CallShell(DWORD message, NOTIFYICONDATAW* data) {
    if (TShellNotifyIcon call = ShellNotifyIcon()) return call(message, data);
    return Shell_NotifyIconW(message, data);
}

DWORD RecordSize(NotifyIconLayout layout) {
    switch (layout) {
    case NotifyIconLayout::WithGuid: return NOTIFYICONDATAW_V3_SIZE;
    case NotifyIconLayout::WithBalloon: return NOTIFYICONDATAW_V2_SIZE;
    case NotifyIconLayout::First: break;
    }
    return NOTIFYICONDATAW_V1_SIZE;
}

#ifndef _WIN64
// Checked only in 32-bit builds, since the handles in the record are wider on 64-bit Windows and
// change the sizes.
static_assert(NOTIFYICONDATAW_V3_SIZE == 952 && NOTIFYICONDATAW_V2_SIZE == 936 && NOTIFYICONDATAW_V1_SIZE == 152,
              "the shell's record layouts");
#endif


}  // namespace

TShellNotifyIcon SetShellNotifyIcon(TShellNotifyIcon call) {
    TShellNotifyIcon previous = ShellNotifyIcon();
    ShellNotifyIcon() = call;
    return previous;
}

std::uint64_t GetDllVersion(const wchar_t* fileName) {
    LibraryHandle library(LoadLibraryW(fileName));
    if (!library) return 0;
    const auto getVersion = EntryPoint<DLLGETVERSIONPROC>(library.get(), "DllGetVersion");
    if (!getVersion) return 0;
    DLLVERSIONINFO info{};
    // DllGetVersion reads cbSize to know which form of the structure it may fill, so it is set
    // before the call.
    info.cbSize = sizeof info;
    if (FAILED(getVersion(&info))) return 0;
    return PackDllVersion(info.dwMajorVersion, info.dwMinorVersion);
}

void InitNotifyIconData(NOTIFYICONDATAW* block) {
    std::memset(block, 0, sizeof *block);
    block->cbSize = RecordSize(NotifyIconLayoutFor(GetDllVersion(L"Shell32.dll")));
}

// ---- CsTrayIconW ---------------------------------------------------------------------

CsTrayIconW::CsTrayIconW(HWND window, UINT id, UINT callbackMessage) : FData(std::make_unique<NOTIFYICONDATAW>()) {
    InitNotifyIconData(FData.get());
    FData->hWnd = window;
    FData->uID = id;
    FData->uCallbackMessage = callbackMessage;
}

CsTrayIconW::~CsTrayIconW() {
    if (FShown) Delete();
}

// Refreshes the derived parts of the record before each call. With balloon false szInfo is
// emptied, and since the info flag is still sent, the shell takes down a balloon that is up;
// SetTip, through Modify(false), therefore does so too.
BOOL CsTrayIconW::Send(DWORD message, bool balloon) {
    FData->uFlags = NotifyIconFlags(FData->hIcon != nullptr, FData->szTip[0] != L'\0');
    CopyCutText(FData->szInfo, kInfoCapacity, balloon ? FBalloonText : UnicodeString());
    return CallShell(message, FData.get());
}

// A refused add leaves FShown false, so Modify sends nothing and a later SetVisible(true) tries
// again.
bool CsTrayIconW::Add() {
    FShown = Send(NIM_ADD, false) == 1;
    return FShown;
}

BOOL CsTrayIconW::Delete() {
    const BOOL result = Send(NIM_DELETE, false);
    if (result) FShown = false;
    return result;
}

void CsTrayIconW::Modify(bool balloon) {
    if (FShown) Send(NIM_MODIFY, balloon);
}

void CsTrayIconW::SetVisible(bool visible) {
    if (visible == FShown) return;
    if (visible)
        Add();
    else
        Delete();
}

// Only the handle is stored: the shell sees it with the next Send, and the previous one goes back
// to the caller, not destroyed.
HICON CsTrayIconW::SetIcon(HICON icon) {
    HICON previous = FData->hIcon;
    FData->hIcon = icon;
    return previous;
}

void CsTrayIconW::SetTip(const UnicodeString& text) { CopyCutText(FData->szTip, kTipCapacity, text); }

void CsTrayIconW::SetInfoTitle(const UnicodeString& text) { CopyCutText(FData->szInfoTitle, kInfoTitleCapacity, text); }

// ---- TsTrayIconW ---------------------------------------------------------------------

TsTrayIconW::TsTrayIconW(TComponent* owner, UINT id, UINT callbackMessage)
    : TComponent(owner),
      FWindow(AllocateHWnd(TWndMethod(this, &TsTrayIconW::WndProc))),
      FData(FWindow.get(), id, callbackMessage),
      FIcon(std::make_unique<TIcon>()) {
    // Changes during Assign reach IconChanged while the icon is not shown, so Modify sends
    // nothing.
    FIcon->OnChange = TNotifyEvent(this, &TsTrayIconW::IconChanged);
    FIcon->Assign(Application->Icon());
    FData.SetIcon(FIcon->Handle());
}

// FIcon is declared after FData and so destroyed first; waiting for FData's destructor to remove
// the icon would be too late.
TsTrayIconW::~TsTrayIconW() {
    // The shell lets go of the icon while its window and icon handle still exist.
    FData.SetVisible(false);
}

void TsTrayIconW::SetTip(const UnicodeString& text) {
    FData.SetTip(text);
    FData.Modify(false);
}

void TsTrayIconW::IconChanged(TObject*) { FData.Modify(false); }

void TsTrayIconW::Minimize() {
    ShowWindow(Application->Handle(), SW_HIDE);
    OnMinimize(this);
}

void TsTrayIconW::Restore() {
    ShowWindow(Application->Handle(), SW_RESTORE);
    SetForegroundWindow(Application->Handle());
    OnRestore(this);
}

void TsTrayIconW::PopupAt(int x, int y) {
    if (!FPopupMenu) return;
    if (TForm* mainForm = Application->MainForm()) SetForegroundWindow(mainForm->Handle());
    FPopupMenu->Popup(x, y);
}

void TsTrayIconW::WndProc(TMessage& message) {
    ReportExceptions(this, [&] {
        // Only the shell's callback carries mouse activity in its LParam; broadcasts
        // that happen to look alike fire nothing.
        AnswerUnhandledMessage(message);
        if (message.Msg == FData.GetCallbackMessage()) HandleCallback(message.LParam);
    });
}

// One activity can do several things: with restore trigger 5, a left double click (0x203) restores
// the program and then fires OnDblClick.
void TsTrayIconW::HandleCallback(std::intptr_t activity) {
    if (TrayTriggerMatches(FRestoreTrigger, activity)) Restore();
    if (TrayTriggerMatches(FPopupTrigger, activity)) {
        const TPoint at = Mouse->CursorPos();
        PopupAt(at.X, at.Y);
    }
    const std::vector<TrayEvent> events = TrayEventsFor(activity);
    if (events.empty()) return;
    // Read again for the events, as the mouse may have moved while the popup menu was open.
    const TPoint cursor = Mouse->CursorPos();
    for (TrayEvent event : events) FireEvent(event, activity, cursor);
}

void TsTrayIconW::FireEvent(TrayEvent event, std::intptr_t activity, TPoint cursor) {
    switch (event) {
    case TrayEvent::MouseMove: OnMouseMove(nullptr, TShiftState{}, cursor.X, cursor.Y); break;
    case TrayEvent::LeftDown: OnMouseDown(nullptr, mbLeft, TShiftState{ssLeft}, cursor.X, cursor.Y); break;
    case TrayEvent::LeftUp: OnMouseUp(nullptr, mbLeft, TShiftState{ssLeft}, cursor.X, cursor.Y); break;
    case TrayEvent::Click: OnClick(nullptr); break;
    case TrayEvent::DblClick: OnDblClick(nullptr); break;
    case TrayEvent::RightDown: OnMouseDown(nullptr, mbRight, TShiftState{ssRight}, cursor.X, cursor.Y); break;
    case TrayEvent::RightUp: OnMouseUp(nullptr, mbRight, TShiftState{ssRight}, cursor.X, cursor.Y); break;
    case TrayEvent::Balloon: OnBalloon(nullptr, activity); break;
    }
}

}  // namespace lm
