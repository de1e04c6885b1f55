#pragma once
// Forms and the application object: TForm, TApplication (Application), the mouse
// object (Mouse), GetParentForm.
#include <functional>
#include <memory>
#include <type_traits>

#include "Controls.h"

enum TFormStyle { fsNormal, fsStayOnTop };
using TModalResult = int;
using TCloseEvent = TEvent<TObject*, TCloseAction&>;

// A top-level window. Its window class is named after its C++ class ("TForm1"); the
// window, once made, is never made again: border and style changes apply in place.
// A form is invisible until shown. OnCreate runs after construction, from
// TApplication::CreateForm (or AfterConstruction); OnDestroy runs while the form is
// still whole, when its owner frees it (or FreeComponent).
class TForm : public TCustomControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    // Runs OnCreate; an exception from it is shown by the application and goes no further.
    void AfterConstruction();
    void BeforeDestruction() override;

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle value);
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle value);
    bool Scaled() const { return FScaled; }
    void SetScaled(bool value) { FScaled = value; }
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult value) { FModalResult = value; }

    // Made visible (OnShow runs with Visible already true) and brought to the front.
    void Show();
    // OnClose decides what happens (caHide by default, caFree for the main form);
    // closing the main form ends the application.
    void Close();
    // Frees the form once the messages already queued for it are handled.
    void Release();

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TCloseEvent OnClose;
    TNotifyEvent OnDestroy;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    bool IsTopLevel() const override { return true; }
    void Dispatch(TMessage& message) override;
    void VisibleChanged() override;
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& action);

private:
    void ApplyStayOnTop();
    void ApplyBorderStyle();

    TFormBorderStyle FBorderStyle = bsSizeable;
    TFormStyle FFormStyle = fsNormal;
    bool FScaled = true;
    TModalResult FModalResult = 0;
    bool FDestroyFired = false;
};

class TApplication : public TComponent {
public:
    using TExceptionDisplay = std::function<void(const UnicodeString& text, const UnicodeString& title)>;

    explicit TApplication(TComponent* owner);
    ~TApplication() override;

    void Initialize();
    bool MainFormOnTaskBar() const { return FMainFormOnTaskBar; }
    void SetMainFormOnTaskBar(bool value) { FMainFormOnTaskBar = value; }
    bool ShowMainForm() const { return FShowMainForm; }
    void SetShowMainForm(bool value) { FShowMainForm = value; }
    // The first form that CreateForm made; with MainFormOnTaskBar it owns the other forms' windows.
    TForm* MainForm() const { return FMainForm; }

    // Makes a form owned by the application, stores it in reference, then runs its
    // OnCreate. An exception from the constructor goes to the caller (reference is
    // then null); one from OnCreate is shown and goes no further.
    template <typename T>
    void CreateForm(T*& reference);

    // Shows the main form (unless ShowMainForm is off) and handles messages until Terminate.
    void Run();
    void Terminate();
    // The window that stands for the application on the task bar (the main form's
    // with MainFormOnTaskBar, else the application's) minimised or restored.
    void Minimize();
    void Restore();
    bool Terminated() const { return FTerminated; }

    void ShowException(const Exception& error);
    // Shows the exception being handled; call it inside a catch block.
    void HandleException(TObject* sender);
    // The message box that ShowException uses; tests put their own in its place.
    // Returns the previous one; an empty function restores the message box.
    TExceptionDisplay SetExceptionDisplay(TExceptionDisplay display);

    UnicodeString ExeName() const;
    UnicodeString Title() const;
    // A hidden top-level window of the application.
    HWND Handle();
    // The program's icon (resource MAINICON when the program has one).
    TIcon* Icon();

private:
    friend class TForm;
    void FormGone(TForm* form);
    HWND TaskBarWindow();
    void WndProc(TMessage& message);

    TForm* FMainForm = nullptr;
    bool FMainFormOnTaskBar = false;
    bool FShowMainForm = true;
    bool FTerminated = false;
    TExceptionDisplay FExceptionDisplay;
    HWND FHandle = nullptr;
    std::unique_ptr<TIcon> FIcon;
};

extern TApplication* Application;

template <typename T>
void TApplication::CreateForm(T*& reference) {
    static_assert(std::is_base_of_v<TForm, T>, "CreateForm makes forms");
    reference = nullptr;
    T* form = new T(this);   // the application owns its forms and frees them
    reference = form;
    form->AfterConstruction();
    if (!FMainForm) {
        form->HandleNeeded();
        FMainForm = form;
    }
}

class TMouse {
public:
    TPoint CursorPos() const;
    void SetCursorPos(TPoint value);
};

extern TMouse* Mouse;

// The form at the top of the control's parent chain (topForm), or the nearest form
// among the control and its parents; null when that is not a form.
TForm* GetParentForm(TControl* control, bool topForm = true);
