#pragma once
// A component that puts one icon into the notification area, keeps its tip and
// balloon texts, and turns the shell's callback messages into mouse events.
#include <cstdint>
#include <memory>

#include "Forms.h"
#include "Menus.h"
#include "Win32.h"

#include <shellapi.h>

#include "VyTrayIconW_logic.h"

namespace lm {

// 0 when the library or its version cannot be read.
std::uint64_t GetDllVersion(const wchar_t* fileName);
// Zeroes the block and sets cbSize from the shell's version.
void InitNotifyIconData(NOTIFYICONDATAW* block);

// The call that sends the record to the shell; tests put their own in its place.
using TShellNotifyIcon = BOOL(WINAPI*)(DWORD message, NOTIFYICONDATAW* data);
// Returns the previous one; null restores Shell_NotifyIconW.
TShellNotifyIcon SetShellNotifyIcon(TShellNotifyIcon call);

class CsTrayIconW {
public:
    CsTrayIconW(HWND window, UINT id, UINT callbackMessage);
    ~CsTrayIconW();
    CsTrayIconW(const CsTrayIconW&) = delete;
    CsTrayIconW& operator=(const CsTrayIconW&) = delete;

    bool Add();
    BOOL Delete();
    void Modify(bool balloon);

    void SetVisible(bool visible);
    bool GetVisible() const { return FShown; }
    HWND GetWindow() const { return FData->hWnd; }
    UINT GetCallbackMessage() const { return FData->uCallbackMessage; }
    HICON SetIcon(HICON icon);
    void SetTip(const UnicodeString& text);
    void SetInfoTitle(const UnicodeString& text);
    void SetInfoFlags(DWORD flags) { FData->dwInfoFlags = flags; }
    void SetBalloonText(const UnicodeString& text) { FBalloonText = text; }

private:
    BOOL Send(DWORD message, bool balloon);

    std::unique_ptr<NOTIFYICONDATAW> FData;
    UnicodeString FBalloonText;
    bool FShown = false;
};

using TBalloonEvent = TEvent<TObject*, std::intptr_t>;

class TsTrayIconW : public TComponent {
public:
    TsTrayIconW(TComponent* owner, UINT id, UINT callbackMessage);
    ~TsTrayIconW() override;

    void SetTip(const UnicodeString& text);
    void SetBalloonTitle(const UnicodeString& text) { FData.SetInfoTitle(text); }
    void SetBalloonText(const UnicodeString& text) { FData.SetBalloonText(text); }
    void SetBalloonIconType(int kind) { FData.SetInfoFlags(BalloonInfoFlags(kind)); }
    bool GetVisible() const { return FData.GetVisible(); }
    void SetVisible(bool visible) { FData.SetVisible(visible); }
    // The hidden window that receives the shell's callback messages.
    HWND GetWindow() const { return FData.GetWindow(); }

    virtual void Minimize();
    virtual void Restore();
    virtual void Reserved() {}
    virtual void PopupAt(int x, int y);
    virtual void ShowBalloon() { FData.Modify(true); }
    virtual void HideBalloon() { FData.Modify(false); }
    virtual void SetRestoreTrigger(std::uint32_t kind) { FRestoreTrigger = kind; }

    TNotifyEvent OnMinimize;
    TNotifyEvent OnRestore;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TMouseEvent OnMouseDown;
    TBalloonEvent OnBalloon;

private:
    void WndProc(TMessage& message);
    void HandleCallback(std::intptr_t activity);
    void FireEvent(TrayEvent event, std::intptr_t activity, TPoint cursor);
    void IconChanged(TObject* sender);

    std::unique_ptr<HWND__, HiddenWindowDeleter> FWindow;
    CsTrayIconW FData;
    std::unique_ptr<TIcon> FIcon;
    TPopupMenu* FPopupMenu = nullptr;
    std::uint32_t FRestoreTrigger = 8;
    std::uint32_t FPopupTrigger = 8;
};

}  // namespace lm
