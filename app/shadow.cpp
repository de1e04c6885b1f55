#include "shadow.h"

#include <memory>

#include "PngManager.h"

TForm3* Form3 = nullptr;

namespace {

const wchar_t kShadowImage[] = L"resource\\background\\DV_bg02_shadow.png";

}  // namespace

TForm3::TForm3(TComponent* owner) : TForm(owner) {
    SetName(L"Form3");
    SetBorderStyle(bsNone);
    SetFormStyle(fsNormal);
    SetScaled(false);
    SetCaption(L"Dravo Ruza");
    OnDestroy = TNotifyEvent(this, &TForm3::FormDestroy);

    const UnicodeString path = ExtractFilePath(Application->ExeName()) + kShadowImage;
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
}

TForm3::~TForm3() = default;

void TForm3::FormDestroy(TObject*) {
    if (FImage) FreeComponent(FImage);
    FImage = nullptr;
}
