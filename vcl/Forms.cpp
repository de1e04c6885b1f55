/*
 * Runs the program's forms and its application object. A form's border choice becomes window
 * styles through StylesOf, both when the window is created and when the choice changes later.
 * Visibility changes raise OnShow or OnHide before the window itself is shown or hidden, and Close
 * lets OnClose choose between hiding, minimising, freeing or nothing. Release frees through a
 * posted message, so the form goes from the message loop and not from inside its own code. The
 * application owns the forms made by CreateForm, ends the loop through Terminate and shows the
 * exceptions that reach HandleException.
 */
#include "Forms.h"

#include "WindowScopes.h"

namespace {

struct BorderStyles {
    DWORD style;
    DWORD exStyle;
};

BorderStyles StylesOf(TFormBorderStyle border) {
    switch (border) {
    case bsNone: return {WS_POPUP, 0};
    case bsSingle: return {WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0};
    case bsDialog: return {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, WS_EX_DLGMODALFRAME};
    case bsToolWindow: return {WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW};
    case bsSizeToolWin: return {WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_TOOLWINDOW};
    default: return {WS_OVERLAPPEDWINDOW, 0};
    }
}

// Covers each bit StylesOf can return, those of WS_OVERLAPPEDWINDOW included; one left out would
// survive a switch to a style without it. Bits outside the masks, such as visible and disabled,
// are kept by ApplyBorderStyle.
constexpr DWORD kBorderStyleMask = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                                   WS_MAXIMIZEBOX | DS_MODALFRAME;
constexpr DWORD kBorderExStyleMask = WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW;

void ShowInMessageBox(const UnicodeString& text, const UnicodeString& title) {
    MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

TApplication gApplication(nullptr);
TMouse gMouse;

}  // namespace

TApplication* Application = &gApplication;
TMouse* Mouse = &gMouse;

// ---- TForm -------------------------------------------------------------------------

TForm::TForm(TComponent* owner) : TCustomControl(owner) {
    SetVisible(false);
    SetParentFont(false);
    FWidth = 320;
    FHeight = 240;
}

TForm::~TForm() {
    // Clears MainForm if it is this form, so the application keeps no pointer to a dead one.
    if (Application) Application->FormGone(this);
}

void TForm::AfterConstruction() {
    ReportExceptions(this, [&] { OnCreate(this); });
}

void TForm::BeforeDestruction() {
    TCustomControl::BeforeDestruction();
    if (FDestroyFired) return;
    FDestroyFired = true;
    ReportExceptions(this, [&] { OnDestroy(this); });
}

void TForm::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    const BorderStyles border = StylesOf(FBorderStyle);
    // Assigned rather than added, which drops the base class's choice of style; the disabled state
    // must therefore be put back.
    params.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS | border.style;
    if (!Enabled()) params.Style |= WS_DISABLED;
    params.ExStyle = border.exStyle;
    // A later form is owned by the main form's window or, without MainFormOnTaskBar, by the
    // application's hidden one. CreateForm creates the first form's window before it sets
    // FMainForm, so that form takes one of the other two branches.
    TForm* mainForm = Application->MainForm();
    if (mainForm && mainForm != this)
        params.WndParent = Application->MainFormOnTaskBar() ? mainForm->Handle() : Application->Handle();
    else if (!Application->MainFormOnTaskBar())
        params.WndParent = Application->Handle();
    else
        params.ExStyle |= WS_EX_APPWINDOW;
}

void TForm::CreateWnd() {
    TCustomControl::CreateWnd();
    if (FFormStyle == fsStayOnTop) ApplyStayOnTop();
}

void TForm::SetBorderStyle(TFormBorderStyle value) {
    if (value == FBorderStyle) return;
    FBorderStyle = value;
    ApplyBorderStyle();
}

void TForm::ApplyBorderStyle() {
    if (!FHandle) return;
    const BorderStyles border = StylesOf(FBorderStyle);
    const LONG_PTR style = GetWindowLongPtrW(FHandle, GWL_STYLE);
    const LONG_PTR exStyle = GetWindowLongPtrW(FHandle, GWL_EXSTYLE);
    SetWindowLongPtrW(FHandle, GWL_STYLE, (style & ~LONG_PTR(kBorderStyleMask)) | LONG_PTR(border.style));
    SetWindowLongPtrW(FHandle, GWL_EXSTYLE, (exStyle & ~LONG_PTR(kBorderExStyleMask)) | LONG_PTR(border.exStyle));
    // Windows caches the frame, so new styles show only after SWP_FRAMECHANGED.
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetFormStyle(TFormStyle value) {
    if (value == FFormStyle) return;
    FFormStyle = value;
    ApplyStayOnTop();
}

void TForm::ApplyStayOnTop() {
    if (!FHandle) return;
    SetWindowPos(FHandle, FFormStyle == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TForm::Show() {
    SetVisible(true);
    BringToFront();
}

void TForm::VisibleChanged() {
    if (!Visible() && !HandleAllocated()) return;   // nothing shown yet, nothing to hide
    HWND window = Handle();
    if (Visible()) {
        DoShow();
        // OnShow may have hidden the form again.
        if (Visible()) ShowWindow(window, SW_SHOW);
    } else {
        DoHide();
        // OnHide may have shown the form again.
        if (!Visible()) ShowWindow(window, SW_HIDE);
    }
}

void TForm::DoShow() {
    ReportExceptions(this, [&] { OnShow(this); });
}

void TForm::DoHide() {
    ReportExceptions(this, [&] { OnHide(this); });
}

// An exception from OnClose passes through Close before any action is taken.
void TForm::DoClose(TCloseAction& action) { OnClose(this, action); }

void TForm::Close() {
    TCloseAction action = this == Application->MainForm() ? caFree : caHide;
    DoClose(action);
    if (action == caNone) return;
    // For the main form any answer but caNone ends the program, even caHide; the application frees
    // the form later, with its other components.
    if (this == Application->MainForm()) {
        Application->Terminate();
        return;
    }
    switch (action) {
    case caHide: Hide(); break;
    case caMinimize: ShowWindow(Handle(), SW_MINIMIZE); break;
    case caFree: Release(); break;
    default: break;
    }
}

void TForm::Release() {
    // Posted, not done at once: Close may be running inside one of the form's own handlers, which
    // still needs the form.
    if (HandleAllocated()) PostMessageW(FHandle, CM_RELEASE, 0, 0);
}

void TForm::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_CLOSE: return Close();   // the default would destroy the window
    case CM_RELEASE: return FreeComponent(this);   // nothing touches the form after this
    default: return TCustomControl::Dispatch(message);
    }
}


// ---- TApplication ------------------------------------------------------------------

TApplication::TApplication(TComponent* owner) : TComponent(owner) {}

TApplication::~TApplication() {
    DestroyComponents();   // the forms go while the application is still whole
    if (FHandle) DeallocateHWnd(FHandle);
}

void TApplication::Initialize() {}

void TApplication::FormGone(TForm* form) {
    if (form == FMainForm) FMainForm = nullptr;
}

void TApplication::Run() {
    if (FMainForm && FShowMainForm) FMainForm->Show();
    MSG msg{};
    while (!FTerminated) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        // GetMessageW gives 0 for the quit message and -1 on error, when msg holds nothing to
        // dispatch.
        if (got == 0 || got == -1) break;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    FTerminated = true;
}

void TApplication::Terminate() {
    FTerminated = true;
    // Also ends nested message loops, such as a message box's, which do not look at FTerminated.
    PostQuitMessage(0);
}

HWND TApplication::TaskBarWindow() {
    if (FMainFormOnTaskBar && FMainForm) return FMainForm->Handle();
    return Handle();
}

void TApplication::Minimize() { ShowWindow(TaskBarWindow(), SW_MINIMIZE); }

void TApplication::Restore() {
    HWND window = TaskBarWindow();
    // Only when minimised: SW_RESTORE would also take a maximised window back to its normal size.
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
}

void TApplication::ShowException(const Exception& error) {
    if (FExceptionDisplay)
        FExceptionDisplay(error.Message(), Title());
    else
        ShowInMessageBox(error.Message(), Title());
}

void ReportCurrentException(TObject* sender) {
    if (Application) Application->HandleException(sender);
}

void TApplication::HandleException(TObject*) {
    try {
        // Throws the exception being handled again to sort it by type; with none in flight this
        // would end the program.
        throw;
    } catch (const Exception& error) {
        ShowException(error);
    } catch (const std::exception& error) {
        const std::string text = error.what();
        ShowException(Exception(UnicodeString(text.begin(), text.end())));
    } catch (...) {
        ShowException(Exception(L""));
    }
}

TApplication::TExceptionDisplay TApplication::SetExceptionDisplay(TExceptionDisplay display) {
    TExceptionDisplay previous = std::move(FExceptionDisplay);
    FExceptionDisplay = std::move(display);
    return previous;
}

UnicodeString TApplication::ExeName() const { return GetModuleName(nullptr); }

UnicodeString TApplication::Title() const {
    UnicodeString name = ExtractFileName(ExeName());
    // Editor.exe has the extension .exe, so 10 - 4 = 6 characters remain: Editor.
    const UnicodeString ext = ExtractFileExt(name);
    return name.substr(0, name.size() - ext.size());
}

HWND TApplication::Handle() {
    if (!FHandle) FHandle = AllocateHWnd(TWndMethod(this, &TApplication::WndProc));
    return FHandle;
}

void TApplication::WndProc(TMessage& message) {
    // This window can be shown and activated, so it keeps the system's answers; but
    // it lives as long as the application, whoever asks it to close.
    if (message.Msg == WM_CLOSE) return AnswerUnhandledMessage(message);
    message.Result = DefWindowProcW(FHandle, message.Msg, message.WParam, message.LParam);
}

TIcon* TApplication::Icon() {
    if (!FIcon) {
        FIcon = std::make_unique<TIcon>();
        // Without the resource the icon object stays empty, but the caller still gets one.
        if (HICON icon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON"))
            FIcon->SetHandle(CopyIcon(icon));   // the copy is the icon object's to destroy
    }
    return FIcon.get();
}

// ---- Mouse and parent forms --------------------------------------------------------

TPoint TMouse::CursorPos() const {
    POINT at{};
    GetCursorPos(&at);
    return Point(at.x, at.y);
}

void TMouse::SetCursorPos(TPoint value) { ::SetCursorPos(value.X, value.Y); }

// A button on form A, itself placed on form B, gives B with topForm and A without. The walk with
// topForm goes past forms to the last parent, so a chain that ends in another control gives null.
TForm* GetParentForm(TControl* control, bool topForm) {
    if (!control) return nullptr;
    while ((topForm || !dynamic_cast<TForm*>(control)) && control->Parent()) control = control->Parent();
    return dynamic_cast<TForm*>(control);
}
