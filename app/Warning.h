#pragma once
// The helper window: never shown; the tray menu makes it the foreground window
// while the menu is open. Owned by the utility suite's main window when that runs.
#include "Forms.h"

class TWarningForm : public TForm {
public:
    explicit TWarningForm(TComponent* owner);

    void FormCreate(TObject* sender);

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void HelperWndProc(TMessage& message);

    TWndMethod FFormWndProc;
};

extern TWarningForm* WarningForm;
