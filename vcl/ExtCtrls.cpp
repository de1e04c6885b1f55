/*
 * Gives an image control, a bevelled panel and a timer their behaviour. The image listens to its
 * picture: a change resizes the control when AutoSize is on and invalidates it, and Paint then
 * draws whatever graphic the picture holds. The panel paints itself from its own properties, back
 * to front: fill, edge, caption. The timer has a window of its own; its setters lead to
 * UpdateTimer, which arms the system timer, and WndProc turns the resulting messages into OnTimer
 * calls.
 */
#include "ExtCtrls.h"

#include "Forms.h"
#include "WindowScopes.h"

// ---- TImage ------------------------------------------------------------------------

TImage::TImage(TComponent* owner) : TGraphicControl(owner), FPicture(std::make_unique<TPicture>()) {
    FPicture->OnChange = TNotifyEvent(this, &TImage::PictureChanged);
    FWidth = 105;
    FHeight = 105;
}

// Detached first, so the picture cannot call back into a control that is partly destroyed.
TImage::~TImage() { FPicture->OnChange = nullptr; }

void TImage::SetStretch(bool value) {
    if (value == FStretch) return;
    FStretch = value;
    Invalidate();
}

bool TImage::CanAutoSize(int& newWidth, int& newHeight) {
    // While designing, an empty picture leaves both sizes as passed in, so the control does not
    // shrink to nothing.
    if (ComponentState().count(csDesigning) && (FPicture->Width() <= 0 || FPicture->Height() <= 0)) return true;
    // A side fixed by the alignment is left alone: alTop changes only the height, alLeft only the
    // width.
    if (Align() == alNone || Align() == alLeft || Align() == alRight) newWidth = FPicture->Width();
    if (Align() == alNone || Align() == alTop || Align() == alBottom) newHeight = FPicture->Height();
    return true;
}

void TImage::PictureChanged(TObject*) {
    if (AutoSize() && FPicture->Width() > 0 && FPicture->Height() > 0)
        SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
    Invalidate();
}

void TImage::Paint() {
    TGraphic* graphic = FPicture->Graphic();
    if (!graphic || graphic->Empty()) return;
    if (FStretch)
        Canvas()->StretchDraw(ClientRect(), graphic);
    else
        Canvas()->Draw(0, 0, graphic);
}

// ---- TPanel ------------------------------------------------------------------------

TPanel::TPanel(TComponent* owner) : TCustomControl(owner) {
    FControlStyle.insert(csOpaque);
    FWidth = 185;
    FHeight = 41;
}

void TPanel::SetBevelOuter(TBevelCut value) {
    if (value == FBevelOuter) return;
    FBevelOuter = value;
    Invalidate();
}

void TPanel::SetBorderStyle(TBorderStyle value) {
    if (value == FBorderStyle) return;
    FBorderStyle = value;
    SetClientEdge(value == bsSingle);
}

void TPanel::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    if (FBorderStyle == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TPanel::Paint() {
    TCanvas* canvas = Canvas();
    TRect rect = ClientRect();
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(rect);
    if (FBevelOuter == bvRaised || FBevelOuter == bvLowered) {
        RECT edge{rect.Left, rect.Top, rect.Right, rect.Bottom};
        DrawEdge(canvas->Handle(), &edge, FBevelOuter == bvRaised ? BDR_RAISEDOUTER : BDR_SUNKENOUTER, BF_RECT);
    }
    if (!Caption().empty()) {
        canvas->SetFont(Font());
        // The clear brush makes the canvas switch the text background to transparent, so the fill
        // shows around the letters.
        canvas->Brush()->SetStyle(bsClear);
        canvas->DrawText(Caption(), rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS);
    }
}

// ---- TTimer ------------------------------------------------------------------------

namespace {
constexpr UINT_PTR kTimerId = 1;
}

TTimer::TTimer(TComponent* owner) : TComponent(owner), FWindow(AllocateHWnd(TWndMethod(this, &TTimer::WndProc))) {}

TTimer::~TTimer() {
    KillTimer(FWindow, kTimerId);
    DeallocateHWnd(FWindow);
}

void TTimer::SetEnabled(bool value) {
    if (value == FEnabled) return;
    FEnabled = value;
    UpdateTimer();
}

void TTimer::SetInterval(unsigned value) {
    if (value == FInterval) return;
    FInterval = value;
    UpdateTimer();
}

void TTimer::SetOnTimer(const TNotifyEvent& value) {
    FOnTimer = value;
    UpdateTimer();
}

void TTimer::UpdateTimer() {
    // Stopping first means a change of interval or handler restarts the full wait, and leaves the
    // timer off when a condition below fails.
    KillTimer(FWindow, kTimerId);
    if (FEnabled && FInterval > 0 && FOnTimer.Assigned()) {
        if (!SetTimer(FWindow, kTimerId, FInterval, nullptr)) throw EOutOfResources(L"Not enough timers available");
    }
}

void TTimer::WndProc(TMessage& message) {
    if (message.Msg != WM_TIMER) return AnswerUnhandledMessage(message);
    ReportExceptions(this, [&] { FOnTimer(this); });
}
