#include "IconWin.h"

#include <memory>

#include "PngManager.h"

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

    const UnicodeString path = ExtractFilePath(Application->ExeName()) + kStatusImage;
    auto decoded = std::make_unique<TBitmap>();   // freed also when the load raises
    decoded->SetPixelFormat(pf32bit);
    lm::LoadPngToBitmap(path, decoded.get());

    FImage = new TImage(this);
    FImage->SetParent(this);
    FImage->SetLeft(0);
    FImage->SetTop(0);
    FImage->Picture()->Bitmap()->Assign(decoded.get());

    FFormMaker.SetClickThrough(true);
    FFormMaker.SetPerPixelAlpha(true);
    FFormMaker.SetDraggable(false);
    FFormMaker.SetUseConstantAlpha(true);
    FFormMaker.SetConstantAlpha(255);
    FFormMaker.Attach(FImage);
    FFormMaker.Apply();

    SetLeft(GetSystemMetrics(SM_CXSCREEN) - Width() - kRightMargin);
    SetTop(kTopMargin);
}

TForm2::~TForm2() = default;

void TForm2::FormDestroy(TObject*) {
    if (FImage) FreeComponent(FImage);
    FImage = nullptr;
}

// The window is topmost and click-through: whatever shows or raises it (Show,
// Visible, a z-order change), it must leave the keyboard focus where it is.
void TForm2::Dispatch(TMessage& message) {
    if (message.Msg == WM_WINDOWPOSCHANGING)
        reinterpret_cast<WINDOWPOS*>(message.LParam)->flags |= SWP_NOACTIVATE;
    TForm::Dispatch(message);
}
