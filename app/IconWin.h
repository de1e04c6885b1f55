#pragma once
// The status window: an always-on-top, click-through picture near the top-right
// corner of the primary screen. It never takes the activation, however it is shown.
#include "ExtCtrls.h"
#include "Forms.h"
#include "layered.h"

class TForm2 : public TForm {
public:
    explicit TForm2(TComponent* owner);
    ~TForm2() override;

    void FormDestroy(TObject* sender);

    TImage* Picture() const { return FImage; }

protected:
    void Dispatch(TMessage& message) override;

private:
    lm::TPerPixelLayeredFormMaker FFormMaker;
    TImage* FImage = nullptr;
};

extern TForm2* Form2;
