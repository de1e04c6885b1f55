#pragma once
// The shadow window drawn behind the main window; the application's main form.
#include "ExtCtrls.h"
#include "Forms.h"
#include "layered.h"

class TForm3 : public TForm {
public:
    explicit TForm3(TComponent* owner);
    ~TForm3() override;

    void FormDestroy(TObject* sender);

    TImage* Picture() const { return FImage; }

private:
    lm::TPerPixelLayeredFormMaker FFormMaker;
    TImage* FImage = nullptr;
};

extern TForm3* Form3;
