/*
 * Sets up a small borderless stay-on-top form, ties its window to the suite's main window when one
 * is found, and passes its messages through a handler that drops background erasing.
 */
#include "Warning.h"

#include "factory.h"

TWarningForm* WarningForm = nullptr;

TWarningForm::TWarningForm(TComponent* owner) : TForm(owner) {
    SetName(L"WarningForm");
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetScaled(false);
    SetClientWidth(340);
    SetClientHeight(160);
    SetCaption(L"WarningForm");
    OnCreate = TNotifyEvent(this, &TWarningForm::FormCreate);
}

void TWarningForm::CreateParams(TCreateParams& params) {
    TForm::CreateParams(params);
    params.Style |= WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    // Follows the base call, which fills params; when no suite window is found, the base's parent
    // stays.
    if (HWND suite = CommonFuncHelper::GetInstance().FindSuiteMainWindow()) params.WndParent = suite;
}

void TWarningForm::FormCreate(TObject*) {
    // Saved before the replacement below, or HelperWndProc would forward each message to itself
    // without end.
    FFormWndProc = WindowProc;
    WindowProc = TWndMethod(this, &TWarningForm::HelperWndProc);
}

void TWarningForm::HelperWndProc(TMessage& message) {
    if (message.Msg == WM_ERASEBKGND) return;
    FFormWndProc(message);
}
