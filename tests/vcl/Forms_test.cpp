/*
 * Checks the application object and its forms with real windows and messages: creation, closing,
 * destruction, exceptions in handlers, the run loop, task bar ownership and the mouse pointer. The
 * tests share one global Application, and several read its main form or its component count, so
 * forms created under it are freed before a test ends. Errors that would open a message box are
 * collected through a display hook and compared as text.
 */
#include "Forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExtCtrls.h"
#include "WindowTesting.h"

using namespace wintest;

namespace {

// What the application showed instead of a message box.
struct ShownErrors {
    std::vector<UnicodeString> texts;
    ShownErrors() {
        // The hook captures this, so the object has to stay where it is while installed, and the
        // destructor must remove the hook before texts is gone.
        Application->SetExceptionDisplay([this](const UnicodeString& text, const UnicodeString&) { texts.push_back(text); });
    }
    ~ShownErrors() { Application->SetExceptionDisplay(nullptr); }
};

class TCreatedForm;
// FormCreate compares this pointer with its own form, so it has to be declared ahead of the class.
TCreatedForm* CreatedForm = nullptr;

// Its OnCreate records whether the global already named it, then fails when asked to.
class TCreatedForm : public TForm {
public:
    // The handler is attached in the constructor because CreateForm returns only after OnCreate
    // has run; attaching it afterwards would be too late.
    explicit TCreatedForm(TComponent* owner) : TForm(owner) { OnCreate = TNotifyEvent(this, &TCreatedForm::FormCreate); }
    // Static because CreateForm builds the form itself and leaves no instance to configure
    // beforehand. The value outlasts a test, so each test that creates this form sets it first.
    static inline bool failInCreate = false;
    bool globalWasSet = false;
    bool createFinished = false;

private:
    void FormCreate(TObject*) {
        globalWasSet = CreatedForm == this;
        if (failInCreate) throw EFOpenError(L"Cannot open file \"icon.ico\"");
        createFinished = true;
    }
};

class TFailingForm : public TForm {
public:
    explicit TFailingForm(TComponent* owner) : TForm(owner) { throw Exception(L"constructor failed"); }
};
TFailingForm* FailingForm = nullptr;

TEST(TApplication, CreateFormSetsTheGlobalBeforeOnCreateAndShowsItsException) {
    ShownErrors shown;
    for (bool fail : {false, true}) {
        TCreatedForm::failInCreate = fail;
        Application->CreateForm(CreatedForm);
        // Holds in the failing pass too: an exception from OnCreate is displayed, and the form is
        // kept.
        ASSERT_NE(CreatedForm, nullptr);
        EXPECT_TRUE(CreatedForm->globalWasSet) << fail;
        EXPECT_EQ(CreatedForm->createFinished, !fail);
        EXPECT_EQ(CreatedForm->Owner(), Application);
        FreeComponent(CreatedForm);
        // Cleared so that the next pass cannot mistake the freed form's address for a newly
        // created one.
        CreatedForm = nullptr;
    }
    // Two passes, one text: only the pass with fail set to true may display something.
    EXPECT_EQ(shown.texts, (std::vector<UnicodeString>{L"Cannot open file \"icon.ico\""}));
    EXPECT_EQ(Application->MainForm(), nullptr) << "a freed main form is forgotten";
}

TEST(TApplication, AnExceptionFromAFormConstructorLeavesCreateForm) {
    // A non-null marker that is not dereferenced. It makes the null check below meaningful, since
    // a pointer that began as null would pass even if CreateForm had left it alone.
    FailingForm = reinterpret_cast<TFailingForm*>(1);
    EXPECT_THROW(Application->CreateForm(FailingForm), Exception);
    EXPECT_EQ(FailingForm, nullptr);
    // The half-built form must have left its owner's list while the exception unwound. The count
    // is 0 only if earlier tests freed their forms as well.
    EXPECT_EQ(Application->ComponentCount(), 0);
}

TEST(TApplication, TheFirstFormIsTheMainFormAndOwnsTheOthersWindowsOnTheTaskBar) {
    Application->SetMainFormOnTaskBar(true);
    TCreatedForm::failInCreate = false;
    TCreatedForm* first = nullptr;
    TCreatedForm* second = nullptr;
    Application->CreateForm(first);
    Application->CreateForm(second);
    EXPECT_EQ(Application->MainForm(), first);
    // GW_OWNER asks for the owning window, which is separate from the owning component: both forms
    // have Application as component owner, but only the second has an owner window.
    EXPECT_EQ(GetWindow(second->Handle(), GW_OWNER), first->Handle());
    EXPECT_EQ(GetWindow(first->Handle(), GW_OWNER), nullptr);
    // The owned window goes first, because Windows destroys owned windows together with their
    // owner.
    FreeComponent(second);
    FreeComponent(first);
    Application->SetMainFormOnTaskBar(false);
}

// ---- Close -------------------------------------------------------------------------

struct CloseChoice {
    TCloseAction action = caHide;
    TCloseAction given = caNone;
    void Close(TObject*, TCloseAction& a) {
        // The action arrives holding the form's default and is recorded before it is replaced. As
        // given starts at caNone, reading caHide later also proves that the handler ran.
        given = a;
        a = action;
    }
};

TEST(TForm, CloseDoesWhatOnCloseChooses) {
    struct Case {
        TCloseAction chosen;
        bool visibleAfter;
        bool freed;
    };
    const Case cases[] = {{caHide, false, false}, {caNone, true, false}, {caFree, true, true}};   // freed later, from the message loop
    for (const Case& c : cases) {
        auto* form = new TForm(Application);   // owned: Release frees it through its owner's rules
        CloseChoice choice;
        choice.action = c.chosen;
        form->OnClose = TCloseEvent(&choice, &CloseChoice::Close);
        form->Show();
        form->Close();
        EXPECT_EQ(choice.given, caHide) << "a form that is not the main form hides by default";
        // With caFree the form is still readable and visible here, because it is freed only once
        // messages are pumped. This check therefore has to come before Pump.
        EXPECT_EQ(form->Visible(), c.visibleAfter) << c.chosen;
        Pump(30);
        // The form may be gone by now, so its fate is read from the owner's component count and
        // not through the pointer. This relies on Application owning nothing else.
        const bool stillOwned = Application->ComponentCount() == 1;
        EXPECT_EQ(!stillOwned, c.freed) << c.chosen;
        if (stillOwned) FreeComponent(form);
    }
}

struct DestroyLog {
    std::vector<std::string> entries;
    void Destroyed(TObject* sender) {
        // Whole means that the sender still casts to TForm and that its handle names a live
        // window.
        entries.push_back(dynamic_cast<TForm*>(sender) && IsWindow(dynamic_cast<TForm*>(sender)->Handle()) ? "whole" : "gone");
    }
};

TEST(TForm, OnDestroyRunsWhileTheFormIsWhole) {
    DestroyLog log;
    auto* form = new TForm(Application);
    // Creates the window without showing the form, so that there is one to be found alive in
    // OnDestroy.
    form->HandleNeeded();
    form->OnDestroy = TNotifyEvent(&log, &DestroyLog::Destroyed);
    FreeComponent(form);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"whole"}));
}

// ---- Exceptions at the window procedure's edge -------------------------------------

struct Thrower {
    void MouseDown(TObject*, TMouseButton, TShiftState, int, int) { throw Exception(L"handler failed"); }
};

TEST(TApplication, AnExceptionInAWindowProcedureIsShownAndGoesNoFurther) {
    ShownErrors shown;
    TForm form(nullptr);
    Thrower thrower;
    form.OnMouseDown = TMouseEvent(&thrower, &Thrower::MouseDown);
    form.Show();
    // Sent within one thread, the message calls the window procedure directly, so an exception
    // that got out would end up in this test.
    SendMessageW(form.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, wintest::At(5, 5));
    SendMessageW(form.Handle(), WM_LBUTTONUP, 0, wintest::At(5, 5));
    EXPECT_EQ(shown.texts, (std::vector<UnicodeString>{L"handler failed"}));
}

// ---- Run and the main form ---------------------------------------------------------

class TClosingForm : public TForm {
public:
    // The form owns the timer, so freeing the form frees it too. Its ticks need a message loop,
    // which Run provides.
    explicit TClosingForm(TComponent* owner) : TForm(owner), FTimer(new TTimer(this)) {
        FTimer->SetInterval(30);
        FTimer->SetOnTimer(TNotifyEvent(this, &TClosingForm::Tick));
    }
    int ticks = 0;

private:
    void Tick(TObject*) {
        ++ticks;
        Close();
    }
    TTimer* FTimer;
};

TEST(TApplication, RunEndsWhenTheMainFormCloses) {
    TClosingForm* form = nullptr;
    Application->CreateForm(form);
    Application->SetShowMainForm(false);
    Application->Run();
    // One tick is enough: Close in the first ends the loop before another 30 ms pass. The form
    // outlives Run and is freed by the test.
    EXPECT_EQ(form->ticks, 1);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(form->Visible()) << "not shown with ShowMainForm off";
    FreeComponent(form);
}

// ---- The rest ----------------------------------------------------------------------

TEST(GetParentForm, FindsTheTopFormOrTheNearestOne) {
    TForm outer(nullptr);
    auto* inner = new TForm(&outer);
    auto* panel = new TPanel(&outer);
    inner->SetParent(&outer);
    panel->SetParent(inner);
    // The chain is panel, inner, outer. By default the search climbs to the topmost form; with
    // false it stops at the first form it meets.
    EXPECT_EQ(GetParentForm(panel), &outer);
    EXPECT_EQ(GetParentForm(panel, false), inner);
    EXPECT_EQ(GetParentForm(&outer), &outer);
    TPanel loose(nullptr);
    EXPECT_EQ(GetParentForm(&loose), nullptr);
    EXPECT_EQ(GetParentForm(nullptr), nullptr);
}

TEST(TApplication, NamesAndHandle) {
    // Both expected names come from the test executable, so renaming that target means changing
    // them here.
    EXPECT_EQ(ExtractFileName(Application->ExeName()), L"vcl_forms_test.exe");
    EXPECT_EQ(Application->Title(), L"vcl_forms_test");
    EXPECT_TRUE(IsWindow(Application->Handle()));
    EXPECT_FALSE(IsWindowVisible(Application->Handle()));
}

TEST(TApplication, MinimizeAndRestoreTheMainFormOnTheTaskBar) {
    Application->SetMainFormOnTaskBar(true);
    TCreatedForm::failInCreate = false;
    TCreatedForm* form = nullptr;
    Application->CreateForm(form);
    form->Show();
    Application->Minimize();
    EXPECT_TRUE(IsIconic(form->Handle()));
    Application->Restore();
    EXPECT_FALSE(IsIconic(form->Handle()));
    FreeComponent(form);
}

TEST(TMouse, CursorPosIsTheSystemsPointer) {
    TForm form(nullptr);   // Wine moves the pointer for a process with a window in front
    form.Show();
    SetForegroundWindow(form.Handle());
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == form.Handle() && GetActiveWindow() == form.Handle(); },
                          2000));
    // For 100 ms after a move the system answers from its own record of the
    // pointer; only later does it ask the display. A position read back within that
    // time, or one that an earlier test left behind, shows nothing: the places
    // differ from where the pointer is, and each must still be reported once the
    // display is asked.
    POINT start{};
    GetCursorPos(&start);
    // Each x moves aside by one if the pointer is already there: a start at 321 gives 322. So both
    // moves are real ones.
    const TPoint places[] = {Point(start.x == 321 ? 322 : 321, 234), Point(start.x == 457 ? 458 : 457, 389)};
    for (const TPoint& place : places) {
        Mouse->SetCursorPos(place);
        const DWORD moved = GetTickCount();
        // Waits 300 ms, well past the 100 ms in which the system answers from its record. The
        // unsigned difference stays right when the tick count wraps round.
        const bool reported = PumpUntil([&] { return GetTickCount() - moved > 300 && Mouse->CursorPos() == place; }, 3000);
        EXPECT_TRUE(reported) << "at " << place.X << "," << place.Y;
        POINT system{};
        GetCursorPos(&system);
        EXPECT_EQ(Mouse->CursorPos(), Point(system.x, system.y));
        EXPECT_EQ(Mouse->CursorPos(), place);
    }
}

}  // namespace
