#include "Layout.h"

#include "Forms.h"
#include "Func.h"
#include "KWTool.h"
#include "SysUtils.h"
#include "devicelink.h"

namespace {

devicelink::SystemDevicePort& SystemDevice() {
    static devicelink::SystemDevicePort port;
    return port;
}

}  // namespace

layout::layout(TForm1* form) : mainForm(form), connected(false) {
    exeDir = ExtractFilePath(Application->ExeName());
    hookManager = &zamrelManger::GetInstance();
    hookManager->Load();
    debugMode = KWTool::GetInstance().IsDebugMode();
}

void layout::SetStatusWindow(TForm2* window) { statusForm = window; }

void layout::SetDevicePort(devicelink::DevicePort* port) { FDevicePort = port; }

devicelink::DevicePort& layout::Device() {
    if (FDevicePort) return *FDevicePort;
    return SystemDevice();
}

bool layout::IsKeyBoardInOSD() { return devicelink::IsKeyBoardInOSD(Device()); }
bool layout::IsOSDOn() { return devicelink::IsOSDOn(Device()); }
bool layout::IsDravoConneted() { return devicelink::IsDravoConneted(Device()); }
void layout::SwitchKeyboard() { devicelink::SwitchKeyboard(Device()); }
void layout::SwitchOSD() { devicelink::SwitchOSD(Device()); }
bool layout::IsConnected() const { return connected; }
bool layout::IsShowChecked() const { return false; }

void layout::FillKeyList(lm::VyrComboBoxRegular*) {}
int layout::KeyNameToVirtualKey(lm::VyrComboBoxRegular*) { return kNoVirtualKey; }
void layout::ApplyHotKeys() {}
void layout::LoadConfig() {}
void layout::SaveConfig() {}
void layout::OnCheckBoxClick(TObject*) {}
void layout::BuildBackground() {}
void layout::BuildPanel() {}
void layout::Initialize() {}
void layout::ShowPage(int p) { page = p; }
void layout::SetOnline(bool c) { connected = c; }
void layout::OnBackgroundMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
void layout::OnButtonClick(TObject*) {}
void layout::OnKBKeyChange(TObject*) {}
void layout::OnDVKeyChange(TObject*) {}
