/*
 * Loads a PNG into a picture control on a form, has the maker turn that form into a layered
 * window, and frees the picture again.
 */
#include "PictureWindow.h"

#include <memory>

#include "PngManager.h"

TImage* BuildLayeredPicture(TForm* form, const wchar_t* relativePath, lm::TPerPixelLayeredFormMaker& maker) {
    const UnicodeString path = ProgramFolderPath() + relativePath;
    auto decoded = std::make_unique<TBitmap>();   // freed also when the load raises
    decoded->SetPixelFormat(pf32bit);
    lm::LoadPngToBitmap(path, decoded.get());

    auto* picture = new TImage(form);
    picture->SetParent(form);
    picture->SetLeft(0);
    picture->SetTop(0);
    picture->Picture()->Bitmap()->Assign(decoded.get());

    maker.SetClickThrough(true);
    maker.SetPerPixelAlpha(true);
    maker.SetDraggable(false);
    maker.SetUseConstantAlpha(true);
    // 255 is fully opaque, so only the PNG's own alpha decides what shows through.
    maker.SetConstantAlpha(255);
    maker.Attach(picture);
    maker.Apply();
    return picture;
}

// Takes the pointer by reference so that a second call finds null and does nothing.
void FreePicture(TImage*& picture) {
    if (picture) FreeComponent(picture);
    picture = nullptr;
}
