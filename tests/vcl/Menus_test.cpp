/*
 * Drives popup menus, menu items and method-bound hidden windows through real Win32 messages and
 * checks what reaches the attached handlers. The click test puts a logging window procedure in
 * front of the menu's own, then blocks in Popup while a second thread moves the mouse. Handlers
 * write into logs whose exact content and order are compared, so an extra, lost or early event
 * fails the test.
 */
#include "Menus.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Forms.h"
#include "WindowTesting.h"

using namespace wintest;

namespace {

// LoggingProc appends here and nothing clears it, so a second user has to empty it first.
std::vector<std::string> gMenuWindowLog;
WNDPROC gMenuWindowProc = nullptr;

// Sits in front of the menu's window and logs the commands and WM_NULL it receives.
LRESULT CALLBACK LoggingProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND) gMenuWindowLog.push_back("command");
    if (msg == WM_NULL) gMenuWindowLog.push_back("null");
    // The menu's own procedure still has to run, since the item's OnClick follows from the
    // WM_COMMAND it gets.
    return CallWindowProcW(gMenuWindowProc, window, msg, wParam, lParam);
}

struct MenuLog {
    std::vector<std::string> entries;
    void Popped(TObject*) { entries.push_back("popup"); }
    void Clicked(TObject* sender) { entries.push_back("click " + std::to_string(static_cast<TMenuItem*>(sender)->Tag())); }
};

TEST(TPopupMenu, AClickOnAnItemReachesItsOnClickAfterTheMenuCloses) {
    TForm form(nullptr);
    form.SetBounds(50, 50, 100, 100);
    form.Show();
    SetForegroundWindow(form.Handle());
    TPopupMenu menu(&form);
    MenuLog log;
    menu.OnPopup = TNotifyEvent(&log, &MenuLog::Popped);
    menu.SetAutoHotkeys(maManual);
    for (int tag : {0, 1}) {
        auto* item = new TMenuItem(&form);
        item->SetCaption(tag == 0 ? L"First" : L"Second");
        item->SetTag(tag);
        item->OnClick = TNotifyEvent(&log, &MenuLog::Clicked);
        menu.Items()->Add(item);
    }
    gMenuWindowProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(menu.Window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LoggingProc)));

    // While Popup waits in the menu, another thread points at the second item and clicks.
    std::thread clicker([] {
        // Popup has not returned yet, so only these pauses give the menu time to open and to react
        // between the steps. The point (230, 228) is 30 right of and 28 below the corner given to
        // Popup, inside the second item.
        Sleep(300);
        SetCursorPos(230, 200 + 3 + 17 + 8);
        Sleep(100);
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        Sleep(50);
        SendMouse(MOUSEEVENTF_LEFTUP);
    });
    menu.Popup(200, 200);
    clicker.join();
    EXPECT_EQ(log.entries, (std::vector<std::string>{"popup"})) << "the click comes from the message loop";
    Pump(50);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"popup", "click 1"}));
    EXPECT_EQ(gMenuWindowLog, (std::vector<std::string>{"command", "null"}));
}

TEST(TMenuItem, AFreedItemLeavesItsMenu) {
    TPopupMenu menu(nullptr);
    auto* first = new TMenuItem(nullptr);
    auto* second = new TMenuItem(nullptr);
    menu.Items()->Add(first);
    menu.Items()->Add(second);
    // The item has to detach itself as it is destroyed; a stale entry would leave Count at 2 and a
    // dangling pointer at index 0.
    FreeComponent(first);
    ASSERT_EQ(menu.Items()->Count(), 1);
    EXPECT_EQ(menu.Items()->Items(0), second);
    EXPECT_EQ(menu.Items()->FindByCommand(second->Command()), second);
}

struct Answerer {
    std::vector<UINT> seen;
    void WndProc(TMessage& message) {
        seen.push_back(message.Msg);
        // WParam 21 yields 42, an answer that default handling would not give.
        message.Result = static_cast<std::intptr_t>(message.WParam) * 2;
    }
};

struct FailingMethod {
    void WndProc(TMessage&) { throw Exception(L"method failed"); }
};

TEST(AllocateHWnd, AnExceptionFromTheMethodIsShown) {
    std::vector<UnicodeString> shown;
    Application->SetExceptionDisplay([&](const UnicodeString& text, const UnicodeString&) { shown.push_back(text); });
    FailingMethod failing;
    HWND window = AllocateHWnd(TWndMethod(&failing, &FailingMethod::WndProc));
    EXPECT_EQ(SendMessageW(window, WM_APP, 0, 0), 0);
    // The lambda holds a reference to shown, so it is removed before that vector goes out of
    // scope.
    Application->SetExceptionDisplay(nullptr);
    DeallocateHWnd(window);
    EXPECT_EQ(shown, (std::vector<UnicodeString>{L"method failed"}));
}

TEST(AllocateHWnd, EveryMessageGoesToTheMethodWhichGivesTheAnswer) {
    Answerer answerer;
    HWND window = AllocateHWnd(TWndMethod(&answerer, &Answerer::WndProc));
    ASSERT_TRUE(IsWindow(window));
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(SendMessageW(window, WM_APP + 5, 21, 0), 42);
    // The exact list also demands that no message from the window's creation reaches the method.
    EXPECT_EQ(answerer.seen, (std::vector<UINT>{WM_APP + 5}));
    DeallocateHWnd(window);
    EXPECT_FALSE(IsWindow(window));
}

TEST(HiddenWindows, AMenusAndTheApplicationsOutliveAWmCloseAndAgreeToEndTheSession) {
    TPopupMenu menu(nullptr);
    const HWND windows[] = {menu.Window(), Application->Handle()};
    for (HWND window : windows) {
        // DefWindowProc would answer WM_CLOSE by destroying the window, so these windows have to
        // handle it themselves.
        SendMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_TRUE(IsWindow(window));
        EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, 0), 1);
    }
}

}  // namespace
