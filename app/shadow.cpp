/*
 * Builds the borderless shadow form, whose picture is made in the constructor and given up in the
 * destroy handler.
 */
#include "shadow.h"

#include "PictureWindow.h"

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

    // The maker is a member, so it lives as long as the form.
    FImage = BuildLayeredPicture(this, kShadowImage, FFormMaker);
}

TForm3::~TForm3() = default;

void TForm3::FormDestroy(TObject*) {
    FreePicture(FImage);
}
