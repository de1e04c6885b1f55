#include "DravoRuzaTray.h"

#include "DravoRuzaTray_logic.h"

TForm1* Form1 = nullptr;

CTrayControl::CTrayControl() : FReAddTimer(new TTimer(Form1)) {
    FReAddTimer->SetInterval(kTrayReAddMs);
    FReAddTimer->SetEnabled(false);
    FReAddTimer->SetOnTimer(TNotifyEvent(this, &CTrayControl::OnReAddTimer));
}

void CTrayControl::Create() {}
void CTrayControl::Destroy() {}
void CTrayControl::BuildMenu() {}
void CTrayControl::OnTrayMouseUp(TObject*, TMouseButton, TShiftState, int, int) {}
void CTrayControl::OnMenuPopup(TObject*) {}
void CTrayControl::OnMenuItemClick(TObject*) {}
void CTrayControl::OnReAddTimer(TObject*) {}

class layout {};
void TForm1::PanelDeleter::operator()(layout* panel) const { delete panel; }

TForm1::TForm1(TComponent* owner) : TForm(owner) {}
TForm1::~TForm1() = default;
void TForm1::FormCreate(TObject*) {}
void TForm1::FormDestroy(TObject*) {}
void TForm1::FormShow(TObject*) {}
void TForm1::MyWindowProc(TMessage& message) { WndProc(message); }
void TForm1::FormHide(TObject*) {}
void TForm1::FormClose(TObject*, TCloseAction&) {}
void TForm1::RegisterNotify() {}
void TForm1::OnNotifyTimer(TObject*) {}
void TForm1::Dispatch(TMessage& message) { TForm::Dispatch(message); }
