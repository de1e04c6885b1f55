#pragma once
// The main panel: every control of the main window, the device queries and
// commands, the hot keys, the settings file and the panel's handlers.
#include <cstdint>

#include "Classes.h"
#include "Controls_logic.h"
#include "Types.h"

class TForm;
class TForm1;
class TForm2;
class TBitmap;
class TImage;
class TLabel;
class zamrelManger;

namespace lm {
class LmImage;
class LmRadioButton;
class LmButton;
class LmCheckBox;
class VyrComboBoxRegular;
}  // namespace lm

namespace devicelink {
class DevicePort;
}

enum class PageControl : std::uint8_t;

class layout {
public:
    explicit layout(TForm1* form);
    layout(const layout&) = delete;
    layout& operator=(const layout&) = delete;

    void SetStatusWindow(TForm2* window);

    // Device status and commands; each waits 300 ms first.
    bool IsKeyBoardInOSD();
    bool IsOSDOn();
    bool IsDravoConneted();
    void SwitchKeyboard();
    void SwitchOSD();
    bool IsConnected() const;
    bool IsShowChecked() const;

    // Hot keys.
    void FillKeyList(lm::VyrComboBoxRegular* box);
    int KeyNameToVirtualKey(lm::VyrComboBoxRegular* box);
    void ApplyHotKeys();

    // config.ini beside the program.
    void LoadConfig();
    void SaveConfig();
    void OnCheckBoxClick(TObject* Sender);

    // Building and handlers of the panel.
    void BuildBackground();
    void BuildPanel();
    void Initialize();
    void ShowPage(int p);
    void SetOnline(bool c);
    void OnBackgroundMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void OnButtonClick(TObject* Sender);
    void OnKBKeyChange(TObject* Sender);
    void OnDVKeyChange(TObject* Sender);

    // Where the device is reached; the program's own link unless a test gives
    // another. The port must outlive the panel.
    void SetDevicePort(devicelink::DevicePort* port);

    TForm1* mainForm = nullptr;
    TForm2* statusForm = nullptr;
    UnicodeString exeDir;
    std::int32_t page = 0;
    bool connected = false;
    bool debugMode = false;
    lm::LmImage* background = nullptr;
    TImage* onlineImage = nullptr;
    TImage* offlineImage = nullptr;
    TImage* hotKeyPageBack = nullptr;
    TImage* otherPageBack = nullptr;
    lm::LmRadioButton* tabHotKey = nullptr;
    lm::LmRadioButton* tabSetting = nullptr;
    lm::LmRadioButton* tabAbout = nullptr;
    lm::LmButton* btnApply = nullptr;
    lm::LmButton* btnDefault = nullptr;
    lm::LmButton* btnClose = nullptr;
    lm::LmButton* btnStatus = nullptr;
    lm::LmCheckBox* chkKBCtrl = nullptr;
    lm::LmCheckBox* chkKBAlt = nullptr;
    lm::LmCheckBox* chkKBShift = nullptr;
    lm::LmCheckBox* chkDVCtrl = nullptr;
    lm::LmCheckBox* chkDVAlt = nullptr;
    lm::LmCheckBox* chkDVShift = nullptr;
    lm::LmCheckBox* chkShow = nullptr;
    lm::LmCheckBox* chkStartup = nullptr;
    TLabel* lblKeyboardSwitch = nullptr;
    TLabel* lblDravoOnOff = nullptr;
    TLabel* lblKBCtrl = nullptr;
    TLabel* lblKBAlt = nullptr;
    TLabel* lblKBShift = nullptr;
    TLabel* lblDVCtrl = nullptr;
    TLabel* lblDVAlt = nullptr;
    TLabel* lblDVShift = nullptr;
    TLabel* lblStatus = nullptr;
    TLabel* lblShow = nullptr;
    TLabel* lblStartup = nullptr;
    TLabel* lblVersion = nullptr;
    lm::VyrComboBoxRegular* cbKBKey = nullptr;
    lm::VyrComboBoxRegular* cbDVKey = nullptr;
    zamrelManger* hookManager = nullptr;

private:
    // The language index whose status text wraps, and where that text sits.
    static constexpr int kRussian = 4;
    static constexpr int kStatusTopOnline = 267;
    static constexpr int kStatusTopOffline = 262;

    devicelink::DevicePort& Device();
    TForm* MainWindow() const;
    void SetPageControlVisible(PageControl control, bool shown);
    void SetTabColors(lm::LmRadioButton* active);
    void RestoreDefaults();
    // In Layout_build.cpp, with the placements.
    TBitmap* BackgroundBitmap() const;
    void BuildTabs();
    void BuildButtons();
    void BuildCheckBoxes();
    void BuildLabels();
    void BuildKeyBoxes();
    void SetGlowColors(lm::LmButton* button);

    devicelink::DevicePort* FDevicePort = nullptr;
};
