/*
 * Drives real windows with posted, sent and system-wide input and checks what the control classes
 * make of it. Probe controls override the input methods and write to a log shared by the fixture,
 * while painting is checked by reading pixels from the form. The fixture makes and shows a fresh
 * form for each of its tests, and that form owns the probes added to it. Posted messages take
 * effect only when the queue is pumped, so a test pumps before it reads the log; sent messages
 * need no pumping. The form tests at the end make their own forms and watch them through events or
 * a replaced window procedure.
 */
#include "Controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Forms.h"
#include "SysUtils.h"
#include "WindowTesting.h"

using namespace wintest;

namespace {

using Log = std::vector<std::string>;

// This hides the At of wintest inside this namespace, so message coordinates have to be written as
// wintest::At.
std::string At(const char* what, int x, int y) { return std::string(what) + " " + std::to_string(x) + "," + std::to_string(y); }

class TTestForm : public TForm {
public:
    // Without a border the client area fills the whole window, so client point (0,0) lies at
    // (100,100) on the screen. The low byte of a colour is red, so the background is red; the
    // paint tests expect 0x0000FF wherever no control has drawn.
    explicit TTestForm(TComponent* owner) : TForm(owner) {
        SetBorderStyle(bsNone);
        SetBounds(100, 100, 300, 200);
        SetColor(0x0000FF);
    }
};

// A windowed control that logs its input methods and whether it held the mouse then.
class TWindowedProbe : public TCustomControl {
public:
    explicit TWindowedProbe(TComponent* owner, Log& log) : TCustomControl(owner), FLog(log) {}

protected:
    void MouseDown(TMouseButton, TShiftState, int x, int y) override { FLog.push_back(Held(At("down", x, y))); }
    void MouseUp(TMouseButton, TShiftState, int x, int y) override { FLog.push_back(Held(At("up", x, y))); }
    void Click() override { FLog.push_back(Held("click")); }
    void DblClick() override { FLog.push_back("dblclick"); }
    void KeyDown(WORD& key, TShiftState) override {
        FLog.push_back("keydown " + std::to_string(key));
    }
    void KeyPress(wchar_t& key) override {
        FLog.push_back("keypress " + std::to_string(static_cast<int>(key)));
    }
    void DoEnter() override { FLog.push_back("enter"); }
    void DoExit() override { FLog.push_back("exit"); }

public:
    // Paints at once, outside the system's paint cycle.
    void PaintNow(TColor color) {
        Canvas()->Brush()->SetColor(color);
        Canvas()->FillRect(ClientRect());
    }

protected:
    void Dispatch(TMessage& message) override {
        // Only the two tracking messages are handled here. All others must go on to the base
        // class, which turns them into the calls to MouseDown, KeyDown and the rest that this
        // probe logs.
        static const TMessageMapEntry<TWindowedProbe> kMap[] = {
            {WM_MOUSEHOVER, &TWindowedProbe::WMMouseHover},
            {WM_MOUSELEAVE, &TWindowedProbe::WMMouseLeave},
        };
        if (!DispatchMessageMap(this, kMap, message)) TCustomControl::Dispatch(message);
    }
    void MouseMove(TShiftState, int, int) override {
        // Windows sends hover and leave messages only to a window that asked for them, and one
        // request is used up when its message arrives. Asking on every move keeps the request
        // alive.
        TRACKMOUSEEVENT track{sizeof track, TME_HOVER | TME_LEAVE, Handle(), HOVER_DEFAULT};
        TrackMouseEvent(&track);
    }

private:
    // The capture is read at the moment of the call, so an entry shows whether the mouse was
    // already held, or already let go, when that method ran.
    std::string Held(const std::string& what) { return what + (GetCapture() == Handle() ? " held" : " free"); }
    void WMMouseHover(TMessage&) { FLog.push_back("hover"); }
    void WMMouseLeave(TMessage&) { FLog.push_back("leave"); }

    Log& FLog;
};

// A system edit box whose key methods take some keys and change others, so that
// its own procedure shows what was passed on.
class TEditProbe : public TWinControl {
public:
    explicit TEditProbe(TComponent* owner) : TWinControl(owner) {}

    UnicodeString Text() {
        // At most 63 characters are copied, as the last place is kept for the terminator; longer
        // text would be cut.
        wchar_t text[64] = {};
        GetWindowTextW(Handle(), text, 64);
        return text;
    }

protected:
    // The base call has to come first, as it fills in the parameters that are then changed to use
    // the system's EDIT class.
    void CreateParams(TCreateParams& params) override {
        TWinControl::CreateParams(params);
        CreateSubClass(params, L"EDIT");
    }
    // The key is passed by reference, and what is left in it decides what the edit box receives: 0
    // means taken, another value replaces the key. F2 thus reaches the box as Home.
    void KeyDown(WORD& key, TShiftState) override {
        if (key == VK_DELETE && takeDelete) key = 0;
        if (key == VK_F2) key = VK_HOME;
    }
    void KeyPress(wchar_t& key) override {
        if (key == L'x') key = 0;
        if (key == L'a') key = L'b';
    }

public:
    bool takeDelete = true;
};

// A graphic control that fills far beyond its bounds in its colour and logs its mouse.
class TGraphicProbe : public TGraphicControl {
public:
    TGraphicProbe(TComponent* owner, Log& log, const char* name, TColor color)
        : TGraphicControl(owner), FLog(log), FName(name), FColor(color) {}

protected:
    void Paint() override {
        Canvas()->Brush()->SetColor(FColor);
        // Coordinates are relative to the control. The rectangle is far larger than any probe, so
        // only the clipping of the canvas keeps the colour from covering the form.
        Canvas()->FillRect(Rect(-1000, -1000, 1000, 1000));
    }
    void MouseDown(TMouseButton, TShiftState, int x, int y) override { FLog.push_back(FName + " " + At("down", x, y)); }
    void MouseUp(TMouseButton, TShiftState, int x, int y) override { FLog.push_back(FName + " " + At("up", x, y)); }
    void Click() override { FLog.push_back(FName + " click"); }

public:
    void PaintNow() { Paint(); }

private:
    Log& FLog;
    std::string FName;
    TColor FColor;
};

// Kept apart from the log of the probes, so that a test can tell a press that reached the form
// itself from one that a control received.
struct FormLog {
    Log log;
    void MouseDown(TObject*, TMouseButton, TShiftState, int x, int y) { log.push_back(At("form down", x, y)); }
};

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TTestForm>(nullptr);
        // The handler is set before the form is shown, and the pump then lets the messages of
        // showing it go by before the test starts.
        form->OnMouseDown = TMouseEvent(&formLog, &FormLog::MouseDown);
        form->Show();
        Pump(20);
    }
    void TearDown() override {
        // Freeing the form also frees the probes it owns, so the pointers a test got from the Add
        // methods end here.
        form.reset();
        Pump(10);
    }

    TWindowedProbe* AddWindowedProbe(TRect bounds) {
        auto* probe = new TWindowedProbe(form.get(), log);   // owned by the form
        probe->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        probe->SetParent(form.get());
        return probe;
    }
    TGraphicProbe* AddGraphicProbe(const char* name, TRect bounds, TColor color) {
        auto* probe = new TGraphicProbe(form.get(), log, name, color);
        probe->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        probe->SetParent(form.get());
        return probe;
    }

    // The probes refer to the log and the form's event points at formLog. Members are destroyed in
    // reverse order, so both logs must stay declared before the form.
    Log log;
    FormLog formLog;
    std::unique_ptr<TTestForm> form;
};

// ---- Mouse order -------------------------------------------------------------------

TEST_F(ControlsTest, CaptureComesBeforeMouseDownAndGoesBeforeClickAndMouseUp) {
    struct Case {
        const char* what;
        TPoint up;
        Log want;
    };
    // The probe is 50 wide and 40 high, so x = 80 lies past its right edge. At x = -3 the
    // coordinate must be read as signed, or it would turn into a large positive number. "click
    // free" shows that the capture is given up before Click runs, and a release outside gives no
    // click at all.
    const Case cases[] = {
        {"release inside", Point(12, 14), {"down 10,10 held", "click free", "up 12,14 free"}},
        {"release outside", Point(80, 14), {"down 10,10 held", "up 80,14 free"}},
        {"release left of it", Point(-3, 14), {"down 10,10 held", "up -3,14 free"}},
    };
    TWindowedProbe* probe = AddWindowedProbe(Rect(20, 20, 70, 60));
    for (const Case& c : cases) {
        log.clear();
        PostLeftClick(probe->Handle(), Point(10, 10), c.up);
        EXPECT_EQ(log, c.want) << c.what;
    }
}

TEST_F(ControlsTest, ReleaseWithoutAPressOnTheControlDoesNotClick) {
    TWindowedProbe* probe = AddWindowedProbe(Rect(20, 20, 70, 60));
    // Only the release is posted. MouseUp still runs, but without an earlier press there is
    // nothing to make a click of.
    PostMessageW(probe->Handle(), WM_LBUTTONUP, 0, wintest::At(10, 10));
    Pump(20);
    EXPECT_EQ(log, (Log{"up 10,10 free"}));
}

TEST_F(ControlsTest, RealPressDraggedOutsideReleasesToTheCapturerWithoutClick) {
    TWindowedProbe* probe = AddWindowedProbe(Rect(20, 20, 70, 60));
    const TPoint inside = probe->ClientToScreen(Point(10, 10));
    SetCursorPos(inside.X, inside.Y);
    Pump(50);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    Pump(50);
    // The control starts at 20 in a form that starts at 100, so the pointer goes from 130 to 530
    // on the screen, past the form's right edge at 400. Only the capture still brings the release
    // to the probe, at x = 10 + 400 = 410.
    SetCursorPos(inside.X + 400, inside.Y);
    Pump(50);
    SendMouse(MOUSEEVENTF_LEFTUP);
    Pump(50);
    std::vector<std::string> pressAndRelease;
    // Moving the real pointer can also log hover and leave entries at times the test does not
    // control, so only the press, release and click entries are compared.
    for (const std::string& entry : log)
        if (entry.rfind("down", 0) == 0 || entry.rfind("up", 0) == 0 || entry == "click free") pressAndRelease.push_back(entry);
    EXPECT_EQ(pressAndRelease, (Log{"down 10,10 held", "up 410,10 free"}));
}

TEST_F(ControlsTest, ADoubleClickFiresDblClickThenMouseDown) {
    TWindowedProbe* probe = AddWindowedProbe(Rect(20, 20, 70, 60));
    PostLeftClick(probe->Handle(), Point(5, 5), Point(5, 5));
    // Drops the entries of the first click. What follows is the second press, which Windows
    // reports as a double-click message in place of a button-down; its release gives no further
    // click.
    log.clear();
    PostMessageW(probe->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, wintest::At(5, 5));
    PostMessageW(probe->Handle(), WM_LBUTTONUP, 0, wintest::At(5, 5));
    Pump(30);
    EXPECT_EQ(log, (Log{"dblclick", "down 5,5 held", "up 5,5 free"}));
}

// ---- Keys and focus ----------------------------------------------------------------

TEST_F(ControlsTest, KeysAndFocusReachTheInputMethods) {
    TWindowedProbe* first = AddWindowedProbe(Rect(20, 20, 70, 60));
    TWindowedProbe* second = AddWindowedProbe(Rect(100, 20, 150, 60));
    first->SetFocus();
    EXPECT_TRUE(first->Focused());
    second->SetFocus();
    EXPECT_TRUE(second->Focused());
    // Both probes write to one log. Moving the focus logs the exit of the first before the entry
    // of the second.
    EXPECT_EQ(log, (Log{"enter", "exit", "enter"}));
    log.clear();
    for (WPARAM key : {WPARAM('A'), WPARAM('Z')}) {
        // The message is built by hand and does not come from the queue. TranslateMessage posts
        // the character message, which waits there until the pump, so "keydown 65" comes before
        // "keypress 97", the lower-case letter typed without Shift.
        MSG msg{second->Handle(), WM_KEYDOWN, key, 1, 0, {}};
        TranslateMessage(&msg);   // makes the WM_CHAR of an untaken key
        DispatchMessageW(&msg);
        Pump(20);
    }
    EXPECT_EQ(log, (Log{"keydown 65", "keypress 97", "keydown 90", "keypress 122"}));
}

TEST_F(ControlsTest, AKeyTakenByItsMethodGoesNoFurtherAndAChangedOneGoesOnChanged) {
    auto* edit = new TEditProbe(form.get());   // owned by the form
    edit->SetBounds(20, 80, 120, 24);
    edit->SetParent(form.get());
    // The a is changed to b, the x is set to 0 and dropped, and the c passes unchanged, which
    // leaves "bc".
    for (wchar_t ch : {L'a', L'x', L'c'}) SendMessageW(edit->Handle(), WM_CHAR, ch, 1);
    EXPECT_EQ(WideToUtf8(edit->Text()), "bc");

    // With the caret at the start, a Delete that got through would remove the b. The text stays
    // "bc" while the key is taken and becomes "c" once it is not.
    SendMessageW(edit->Handle(), EM_SETSEL, 0, 0);
    SendMessageW(edit->Handle(), WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_EQ(WideToUtf8(edit->Text()), "bc") << "taken";
    edit->takeDelete = false;
    SendMessageW(edit->Handle(), WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_EQ(WideToUtf8(edit->Text()), "c");

    // The caret is put after the c. If F2 arrives as Home it moves to the front and the d gives
    // "dc"; otherwise the text would be "cd".
    SendMessageW(edit->Handle(), EM_SETSEL, 1, 1);
    SendMessageW(edit->Handle(), WM_KEYDOWN, VK_F2, 1);   // passed on as Home
    SendMessageW(edit->Handle(), WM_CHAR, L'd', 1);
    EXPECT_EQ(WideToUtf8(edit->Text()), "dc");
}

// ---- Painting at once --------------------------------------------------------------

TEST_F(ControlsTest, ACanvasDrawsOutsideThePaintCycle) {
    TWindowedProbe* windowed = AddWindowedProbe(Rect(20, 20, 70, 60));
    TGraphicProbe* graphic = AddGraphicProbe("graphic", Rect(100, 100, 140, 130), 0x00FF00);
    form->Repaint();
    windowed->Repaint();
    // Marks both windows as fully painted, so no pending paint message is left that could draw
    // over the colours put there directly.
    ValidateRect(form->Handle(), nullptr);
    ValidateRect(windowed->Handle(), nullptr);
    windowed->PaintNow(0xFF0000);
    graphic->PaintNow();   // fills far beyond its bounds; the canvas clips it
    // GDI may hold drawing calls back in a batch; they have to be carried out before pixels are
    // read.
    GdiFlush();
    EXPECT_EQ(ShownPixel(form->Handle(), 30, 30), 0xFF0000u);
    EXPECT_EQ(ShownPixel(form->Handle(), 110, 110), 0x00FF00u);
    // The graphic control ends at x = 140 and y = 130, so this point and the one below lie just
    // outside it and must still show the form's colour.
    EXPECT_EQ(ShownPixel(form->Handle(), 150, 110), 0x0000FFu) << "beside the graphic control";
    EXPECT_EQ(ShownPixel(form->Handle(), 110, 135), 0x0000FFu) << "below the graphic control";
}

// ---- Hover and leave ---------------------------------------------------------------

TEST_F(ControlsTest, HoverAndLeaveReachTheMessageMap) {
    TWindowedProbe* probe = AddWindowedProbe(Rect(20, 20, 70, 60));
    // Moves the pointer away first, so that the next move really enters the control and starts the
    // tracking.
    SetCursorPos(0, 0);
    Pump(50);
    const TPoint inside = probe->ClientToScreen(Point(25, 20));
    SetCursorPos(inside.X, inside.Y);
    const auto has = [this](const char* what) { return std::find(log.begin(), log.end(), what) != log.end(); };
    // The hover message comes only after the pointer has rested for the system's hover time, so
    // the test waits for the entry instead of pumping for a fixed time.
    EXPECT_TRUE(PumpUntil([&] { return has("hover"); }, 2000)) << "no WM_MOUSEHOVER";
    SetCursorPos(inside.X + 300, inside.Y + 300);
    EXPECT_TRUE(PumpUntil([&] { return has("leave"); }, 2000)) << "no WM_MOUSELEAVE";
}

// ---- Graphic controls: mouse -------------------------------------------------------

TEST_F(ControlsTest, TheTopmostVisibleEnabledGraphicControlUnderThePointerGetsTheMouse) {
    TGraphicProbe* lower = AddGraphicProbe("lower", Rect(50, 50, 150, 150), 0xFF0000);
    TGraphicProbe* upper = AddGraphicProbe("upper", Rect(100, 100, 200, 150), 0x00FF00);
    struct Case {
        const char* what;
        bool upperVisible;
        bool upperEnabled;
        TPoint at;
        Log want;
    };
    // The two controls overlap from 100 to 150 both ways. The point (110,120) is (10,20) for the
    // upper one and (60,70) for the lower, so the coordinates also prove which control was the
    // origin of the conversion.
    const Case cases[] = {
        {"bare parent", true, true, Point(10, 10), {"form down 10,10"}},
        {"lower only", true, true, Point(60, 70), {"lower down 10,20", "lower click", "lower up 10,20"}},
        {"overlap: upper", true, true, Point(110, 120), {"upper down 10,20", "upper click", "upper up 10,20"}},
        {"upper hidden", false, true, Point(110, 120), {"lower down 60,70", "lower click", "lower up 60,70"}},
        {"upper disabled", true, false, Point(110, 120), {"lower down 60,70", "lower click", "lower up 60,70"}},
        {"beyond both", true, true, Point(250, 20), {"form down 250,20"}},
    };
    for (const Case& c : cases) {
        // The controls are reused, so each row sets both states again and does not rely on the row
        // before.
        upper->SetVisible(c.upperVisible);
        upper->SetEnabled(c.upperEnabled);
        log.clear();
        formLog.log.clear();
        // A graphic control has no window of its own; its mouse messages arrive at the parent,
        // which has to pass them on.
        PostLeftClick(form->Handle(), c.at, c.at);
        Log got = formLog.log;
        got.insert(got.end(), log.begin(), log.end());
        EXPECT_EQ(got, c.want) << c.what;
    }
    (void)lower;
}

TEST_F(ControlsTest, AGraphicControlKeepsTheMouseFromPressToRelease) {
    TGraphicProbe* probe = AddGraphicProbe("probe", Rect(50, 50, 100, 100), 0xFF0000);
    PostMessageW(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, wintest::At(60, 60));
    Pump(20);
    // Windows gives the capture to windows only, so the form holds it while the control counts as
    // the one that has the mouse.
    EXPECT_EQ(GetCapture(), form->Handle());
    EXPECT_TRUE(probe->MouseCapture());
    PostMessageW(form->Handle(), WM_LBUTTONUP, 0, wintest::At(200, 150));
    Pump(20);
    // The release at (200,150) is outside the control, which starts at (50,50), yet it still goes
    // there as (150,100) and not to the form.
    EXPECT_EQ(log, (Log{"probe down 10,10", "probe up 150,100"}));
    EXPECT_TRUE(formLog.log.empty());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(probe->MouseCapture());
}

TEST_F(ControlsTest, APressThatLosesTheMouseToAnotherWindowDoesNotClickLater) {
    AddGraphicProbe("probe", Rect(50, 50, 100, 100), 0xFF0000);
    TForm other(nullptr);
    PostMessageW(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, wintest::At(60, 60));
    Pump(20);
    // Taking the capture for another window makes the form lose it, and releasing it then leaves
    // no holder. The later release lies inside the control and would count as a click if the press
    // were still remembered.
    SetCapture(other.Handle());
    ReleaseCapture();
    PostMessageW(form->Handle(), WM_LBUTTONUP, 0, wintest::At(60, 60));
    Pump(20);
    EXPECT_EQ(log, (Log{"probe down 10,10", "probe up 10,10"}));
}

// ---- Graphic controls: paint -------------------------------------------------------

TEST_F(ControlsTest, GraphicControlsPaintInCreationOrderClippedToTheirBounds) {
    AddGraphicProbe("first", Rect(50, 50, 150, 150), 0xFF0000);
    AddGraphicProbe("second", Rect(100, 100, 200, 150), 0x00FF00);
    form->Repaint();
    struct Case {
        const char* what;
        int x;
        int y;
        COLORREF want;
    };
    // The point (180,160) tests two edges at once: it is right of the first control, which ends at
    // x = 150, and below the second, which ends at y = 150.
    const Case cases[] = {
        {"parent", 10, 10, 0x0000FF},
        {"first only", 60, 60, 0xFF0000},
        {"overlap: the later one", 120, 120, 0x00FF00},
        {"second only", 180, 120, 0x00FF00},
        {"below the second, beside the first", 180, 160, 0x0000FF},
        {"right of both", 250, 120, 0x0000FF},
    };
    for (const Case& c : cases) EXPECT_EQ(ShownPixel(form->Handle(), c.x, c.y), c.want) << c.what;
}

TEST_F(ControlsTest, BringToFrontPaintsAGraphicControlLast) {
    TGraphicProbe* first = AddGraphicProbe("first", Rect(50, 50, 150, 150), 0xFF0000);
    AddGraphicProbe("second", Rect(100, 100, 200, 150), 0x00FF00);
    // The overlap at (120,120) would show the second control's colour if the paint order had
    // stayed as created.
    first->BringToFront();
    form->Repaint();
    EXPECT_EQ(ShownPixel(form->Handle(), 120, 120), 0xFF0000u);
}

// ---- Forms -------------------------------------------------------------------------

TEST(TForm, TheWindowClassIsTheCppClassName) {
    TTestForm form(nullptr);
    wchar_t name[64] = {};
    GetClassNameW(form.Handle(), name, 64);
    EXPECT_STREQ(name, L"TTestForm");
}

struct MoveRecorder {
    TForm* form = nullptr;
    TWndMethod inherited;
    std::vector<TPoint> atMove;
    void WindowProc(TMessage& message) {
        // The position is read before the message is passed on, so the form must have updated Left
        // and Top before its window procedure sees WM_MOVE.
        if (message.Msg == WM_MOVE) atMove.push_back(Point(form->Left(), form->Top()));
        inherited(message);
    }
};

TEST(TForm, LeftAndTopAreCurrentWhenWmMoveArrives) {
    TTestForm form(nullptr);
    MoveRecorder recorder;
    recorder.form = &form;
    // The old procedure must be saved before it is replaced; otherwise the recorder would pass
    // messages to itself without end.
    recorder.inherited = form.WindowProc;
    form.WindowProc = TWndMethod(&recorder, &MoveRecorder::WindowProc);
    form.Show();
    Pump(20);
    // Forgets moves reported while the form was being shown. MoveWindow sends its messages before
    // it returns, so no pump is needed after it.
    recorder.atMove.clear();
    MoveWindow(form.Handle(), 150, 160, 300, 200, TRUE);   // from outside the class library
    ASSERT_FALSE(recorder.atMove.empty());
    EXPECT_EQ(recorder.atMove.back(), Point(150, 160));
    EXPECT_EQ(form.Left(), 150);
    EXPECT_EQ(form.Top(), 160);
}

bool Topmost(TForm& form) { return (GetWindowLongPtrW(form.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// Going back to fsNormal is not checked: Wine keeps WS_EX_TOPMOST after HWND_NOTOPMOST.
TEST(TForm, StayOnTopChangesTheWindowInPlace) {
    TTestForm form(nullptr);
    // Asking for the handle makes the window, so the style changes one that exists. The same
    // handle afterwards shows that it was changed and not replaced.
    HWND window = form.Handle();
    EXPECT_FALSE(Topmost(form));
    form.SetFormStyle(fsStayOnTop);
    EXPECT_TRUE(Topmost(form));
    EXPECT_EQ(form.Handle(), window) << "the window was made again";
}

TEST(TForm, StayOnTopSetBeforeTheWindowIsMadeApplies) {
    TTestForm form(nullptr);
    // No handle has been asked for yet, so the form has to remember the style until Topmost asks
    // for one and the window is made.
    form.SetFormStyle(fsStayOnTop);
    EXPECT_TRUE(Topmost(form));
}

TEST(TForm, BorderStyleChangesTheWindowInPlace) {
    // A plain TForm, because TTestForm already removes its border in the constructor and would
    // have no caption to lose.
    TForm form(nullptr);
    HWND window = form.Handle();
    EXPECT_TRUE(GetWindowLongPtrW(window, GWL_STYLE) & WS_CAPTION);
    form.SetBorderStyle(bsNone);
    EXPECT_EQ(form.Handle(), window);
    EXPECT_FALSE(GetWindowLongPtrW(window, GWL_STYLE) & WS_CAPTION);
    EXPECT_TRUE(GetWindowLongPtrW(window, GWL_STYLE) & WS_POPUP);
}

struct ShowRecorder {
    TForm* form = nullptr;
    std::vector<bool> visibleAtShow;
    std::vector<bool> visibleAtHide;
    void Shown(TObject*) { visibleAtShow.push_back(form->Visible()); }
    void Hidden(TObject*) { visibleAtHide.push_back(form->Visible()); }
};

TEST(TForm, OnShowSeesVisibleTrueAndOnHideSeesItFalse) {
    TTestForm form(nullptr);
    ShowRecorder recorder;
    recorder.form = &form;
    form.OnShow = TNotifyEvent(&recorder, &ShowRecorder::Shown);
    form.OnHide = TNotifyEvent(&recorder, &ShowRecorder::Hidden);
    form.Show();
    form.Show();   // already visible: no second OnShow
    form.Hide();
    // One entry in each list checks two things: the value Visible had during the event, and that
    // the event came exactly once.
    EXPECT_EQ(recorder.visibleAtShow, (std::vector<bool>{true}));
    EXPECT_EQ(recorder.visibleAtHide, (std::vector<bool>{false}));
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
}

TEST(TForm, ClientSizeSetsTheClientAreaWhateverTheBorder) {
    for (TFormBorderStyle border : {bsNone, bsSizeable, bsSingle}) {
        TForm form(nullptr);
        form.SetBorderStyle(border);
        // Width and height are set one after the other, so setting the second must not disturb the
        // first. A client rectangle starts at (0,0), so its right and bottom are the size itself.
        form.SetClientWidth(391);
        form.SetClientHeight(270);
        RECT client{};
        GetClientRect(form.Handle(), &client);
        EXPECT_EQ(client.right, 391) << border;
        EXPECT_EQ(client.bottom, 270) << border;
    }
}

}  // namespace
