#include "IconWin.h"

#include "PictureWindow.h"

TForm2* Form2 = nullptr;

namespace {

const wchar_t kStatusImage[] = L"resource\\status\\osd001.png";
constexpr int kRightMargin = 20;
constexpr int kTopMargin = 30;

}  // namespace

TForm2::TForm2(TComponent* owner) : TForm(owner) {
    SetName(L"Form2");
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetScaled(false);
    SetCaption(L"Form2");
    OnDestroy = TNotifyEvent(this, &TForm2::FormDestroy);

    FImage = BuildLayeredPicture(this, kStatusImage, FFormMaker);

    SetLeft(GetSystemMetrics(SM_CXSCREEN) - Width() - kRightMargin);
    SetTop(kTopMargin);
}

TForm2::~TForm2() = default;

void TForm2::FormDestroy(TObject*) {
    FreePicture(FImage);
}

// The window is topmost and click-through: whatever shows or raises it (Show,
// Visible, a z-order change), it must leave the keyboard focus where it is.
void TForm2::Dispatch(TMessage& message) {
    if (message.Msg == WM_WINDOWPOSCHANGING)
        reinterpret_cast<WINDOWPOS*>(message.LParam)->flags |= SWP_NOACTIVATE;
    TForm::Dispatch(message);
}
