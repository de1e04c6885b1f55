// The tray icon component under Wine: the record it sends, what is sent when, and
// the callback messages of its hidden window.
#include "VyTrayIconW.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowTesting.h"

using namespace lm;

namespace {

// The shell calls that the component made, with the record as sent.
struct SentCall {
    DWORD message;
    UINT flags;
    std::wstring tip;
    std::wstring info;
};
// The shell hook is a plain function pointer with no room for a context, so the recorder and the
// tests share these globals. SetUp resets them before each test of the fixture.
std::vector<SentCall> gSent;
// What the recorder returns in place of the shell's own answer; a test changes it to play a
// refusal.
BOOL gAnswer = TRUE;

BOOL WINAPI RecordShellCall(DWORD message, NOTIFYICONDATAW* data) {
    // The texts are copied into strings, so an entry keeps what was sent even when the component
    // reuses or changes its record afterwards.
    gSent.push_back({message, data->uFlags, data->szTip, data->szInfo});
    return gAnswer;
}

// Starts as false, so the test passes only if a NIM_DELETE really arrived and its window still
// existed at that moment.
bool gWindowAliveAtDelete = false;
BOOL WINAPI WindowAliveAtDelete(DWORD message, NOTIFYICONDATAW* data) {
    // The question has to be put during the call: once the destructor has finished, the window is
    // gone and the order can no longer be seen.
    if (message == NIM_DELETE) gWindowAliveAtDelete = IsWindow(data->hWnd) != FALSE;
    return TRUE;
}

class RecordedShell : public ::testing::Test {
protected:
    void SetUp() override {
        gSent.clear();
        gAnswer = TRUE;
        SetShellNotifyIcon(&RecordShellCall);
    }
    // The hook stays set beyond a single test. It is taken out here so that the TrayWindow tests,
    // which use no recorder, reach the real shell.
    void TearDown() override { SetShellNotifyIcon(nullptr); }
};

TEST_F(RecordedShell, VisibleAddsOnceAndDeletesOnlyWhatIsShown) {
    // 1114 is the callback message: the TrayWindow tests send this number to the hidden window to
    // play the shell's notifications.
    TsTrayIconW tray(nullptr, 1, 1114);
    tray.SetVisible(false);
    EXPECT_TRUE(gSent.empty());
    tray.SetVisible(true);
    // Showing an icon that is already shown must not send a second NIM_ADD, so the count below
    // stays at one.
    tray.SetVisible(true);
    ASSERT_EQ(gSent.size(), 1u);
    EXPECT_EQ(gSent[0].message, DWORD(NIM_ADD));
    EXPECT_TRUE(tray.GetVisible());
    tray.SetVisible(false);
    EXPECT_EQ(gSent.back().message, DWORD(NIM_DELETE));
    EXPECT_FALSE(tray.GetVisible());
}

TEST_F(RecordedShell, ARefusedAddLeavesTheIconHiddenAndAFailedDeleteShown) {
    TsTrayIconW tray(nullptr, 1, 1114);
    gAnswer = FALSE;
    tray.SetVisible(true);
    EXPECT_FALSE(tray.GetVisible());
    gAnswer = 2;   // anything but exactly 1 is no add
    tray.SetVisible(true);
    EXPECT_FALSE(tray.GetVisible());
    gAnswer = TRUE;
    tray.SetVisible(true);
    // A failed NIM_DELETE must leave the state at shown, since the icon may still be in the tray
    // and hiding it can then be tried again.
    gAnswer = FALSE;
    tray.SetVisible(false);
    EXPECT_TRUE(tray.GetVisible());
    // The tray is still shown here, so its destructor sends one more NIM_DELETE. That call should
    // be answered with success again.
    gAnswer = TRUE;
}

TEST_F(RecordedShell, TipAndBalloonReachTheRecordOnlyWhileShown) {
    TsTrayIconW tray(nullptr, 1, 1114);
    // The tip is set while hidden and is not lost: the later NIM_ADD carries it, cut from 200 to
    // 127 characters because szTip has 128 places.
    tray.SetTip(std::wstring(200, L't'));
    tray.SetBalloonText(L"balloon");
    // A balloon asked for while hidden is not kept for later. The NIM_ADD that follows has an
    // empty info text, although the balloon text itself stays set and appears with the next
    // ShowBalloon.
    tray.ShowBalloon();
    EXPECT_TRUE(gSent.empty()) << "hidden: nothing is sent";
    tray.SetVisible(true);
    ASSERT_EQ(gSent.size(), 1u);
    EXPECT_EQ(gSent[0].tip, std::wstring(127, L't'));
    // NIF_INFO is present even though the info text is empty. The mask leaves NIF_ICON out, so the
    // test makes no demand about the icon.
    EXPECT_EQ(gSent[0].flags & (NIF_MESSAGE | NIF_TIP | NIF_INFO), UINT(NIF_MESSAGE | NIF_TIP | NIF_INFO));
    EXPECT_EQ(gSent[0].info, L"");

    tray.ShowBalloon();
    EXPECT_EQ(gSent.back().message, DWORD(NIM_MODIFY));
    EXPECT_EQ(gSent.back().info, L"balloon");
    // Changing the tip while the icon is shown sends a new record at once, and that record has no
    // balloon text.
    tray.SetTip(L"");   // removes the balloon and the tip flag
    EXPECT_EQ(gSent.back().info, L"");
    EXPECT_EQ(gSent.back().flags & NIF_TIP, 0u);
}

TEST_F(RecordedShell, DestroyingAShownIconDeletesItWhileItsWindowLives) {
    // Takes the place of the recorder that SetUp installed; TearDown removes it just the same.
    SetShellNotifyIcon(&WindowAliveAtDelete);
    {
        // The inner block ends the tray's life before the check, so the NIM_DELETE under test
        // comes from the destructor.
        TsTrayIconW tray(nullptr, 1, 1114);
        tray.SetVisible(true);
    }
    EXPECT_TRUE(gWindowAliveAtDelete);
}

// ---- The hidden window ----

struct EventLog {
    std::vector<std::string> entries;
    // A sender that is not null puts "!" before the entry. The expected lists have no "!", so they
    // also check that the events come with a null sender. The shift state must hold exactly the
    // pressed button, or the entry says so.
    void Down(TObject* sender, TMouseButton button, TShiftState shift, int, int) {
        entries.push_back(std::string(sender ? "!" : "") + (button == mbLeft ? "down left" : "down right") +
                          (shift == TShiftState{button == mbLeft ? ssLeft : ssRight} ? "" : " bad shift"));
    }
    void Up(TObject* sender, TMouseButton button, TShiftState, int, int) {
        entries.push_back(std::string(sender ? "!" : "") + (button == mbLeft ? "up left" : "up right"));
    }
    void Click(TObject* sender) { entries.push_back(sender ? "!click" : "click"); }
    void DblClick(TObject*) { entries.push_back("double"); }
    void Restored(TObject*) { entries.push_back("restore"); }
    void Attach(TsTrayIconW& tray) {
        tray.OnMouseDown = TMouseEvent(this, &EventLog::Down);
        tray.OnMouseUp = TMouseEvent(this, &EventLog::Up);
        tray.OnClick = TNotifyEvent(this, &EventLog::Click);
        tray.OnDblClick = TNotifyEvent(this, &EventLog::DblClick);
        tray.OnRestore = TNotifyEvent(this, &EventLog::Restored);
    }
};

using Entries = std::vector<std::string>;

TEST(TrayWindow, TheRealShellAddsOrRefusesAndACallbackClickFiresUpThenClick) {
    TsTrayIconW tray(nullptr, 1, 1114);
    tray.SetTip(L"tray test");
    tray.SetVisible(true);   // the shell may accept or refuse: both leave a consistent state
    SUCCEED() << "shown: " << tray.GetVisible();
    EventLog log;
    log.Attach(tray);
    // Posted and not sent, so the message passes through the queue and is handled only when Pump
    // runs.
    PostMessageW(tray.GetWindow(), 1114, 1, WM_LBUTTONUP);
    wintest::Pump(50);
    EXPECT_EQ(log.entries, (Entries{"up left", "click"}));
    // Whether the shell took the icon or refused it, the state must be hidden after this.
    tray.SetVisible(false);
    EXPECT_FALSE(tray.GetVisible());
}

TEST(TrayWindow, CallbacksGiveTheEventsOfEachActivity) {
    TsTrayIconW tray(nullptr, 1, 1114);
    EventLog log;
    log.Attach(tray);
    const LPARAM sequence[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                               WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_MBUTTONDOWN};
    // SendMessageW runs the window procedure before it returns, so the entries come in the order
    // of the sequence without pumping.
    for (LPARAM m : sequence) SendMessageW(tray.GetWindow(), 1114, 1, m);
    // A left double click gives only "double", and the release after it gives another "up left"
    // and "click". The right double click and the middle button at the end add nothing.
    EXPECT_EQ(log.entries, (Entries{"down left", "up left", "click", "double", "up left", "click", "down right",
                                    "up right"}));
}

TEST(TrayWindow, ABroadcastThatLooksLikeMouseActivityFiresNothing) {
    TsTrayIconW tray(nullptr, 1, 1114);
    EventLog log;
    log.Attach(tray);
    // Trigger 4 matches a left button release. If the window looked only at lParam, the first
    // message below would log "restore" as well as the mouse events.
    tray.SetRestoreTrigger(4);
    SendMessageW(tray.GetWindow(), WM_ACTIVATEAPP, TRUE, WM_LBUTTONUP);
    // WM_USER + 1 is 1025, a private message other than the tray's 1114, so its lParam must not be
    // read as mouse activity.
    SendMessageW(tray.GetWindow(), WM_USER + 1, 0, WM_LBUTTONDOWN);
    EXPECT_TRUE(log.entries.empty());
}

TEST(TrayWindow, AnswersTheEndOfTheSessionWith1AndEveryOtherMessageWith0) {
    TsTrayIconW tray(nullptr, 1, 1114);
    EventLog log;
    log.Attach(tray);
    EXPECT_EQ(SendMessageW(tray.GetWindow(), WM_QUERYENDSESSION, 0, 0), 1);
    // The system's default procedure would answer these otherwise: a text set, its
    // length, an activation, a destroyed window.
    EXPECT_EQ(SendMessageW(tray.GetWindow(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"x")), 0);
    EXPECT_EQ(SendMessageW(tray.GetWindow(), WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_EQ(SendMessageW(tray.GetWindow(), WM_MOUSEACTIVATE, 0, 0), 0);
    EXPECT_EQ(SendMessageW(tray.GetWindow(), WM_CLOSE, 0, 0), 0);
    // The default handling of WM_CLOSE destroys the window. It must survive, as the callback below
    // still needs it.
    ASSERT_TRUE(IsWindow(tray.GetWindow()));
    EXPECT_EQ(SendMessageW(tray.GetWindow(), 1114, 1, WM_LBUTTONUP), 0);
    EXPECT_EQ(log.entries, (Entries{"up left", "click"}));
}

TEST(TrayWindow, TheRestoreTriggerActsBeforeTheEvents) {
    TsTrayIconW tray(nullptr, 1, 1114);
    EventLog log;
    log.Attach(tray);
    // No trigger has been set yet, so this shows the state a new tray starts with.
    SendMessageW(tray.GetWindow(), 1114, 1, WM_LBUTTONUP);
    EXPECT_EQ(log.entries, (Entries{"up left", "click"})) << "trigger 8 restores nothing";
    log.entries.clear();
    tray.SetRestoreTrigger(4);
    SendMessageW(tray.GetWindow(), 1114, 1, WM_LBUTTONUP);
    EXPECT_EQ(log.entries, (Entries{"restore", "up left", "click"}));
    log.entries.clear();
    tray.SetRestoreTrigger(7);
    // A right double click has no event of its own, so "restore" alone shows that the trigger does
    // not depend on an event being fired.
    SendMessageW(tray.GetWindow(), 1114, 1, WM_RBUTTONDBLCLK);
    EXPECT_EQ(log.entries, (Entries{"restore"}));
}

}  // namespace
