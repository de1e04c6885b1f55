#include "DravoRuzaTray_logic.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "SysUtils.h"

using namespace mainwindow;
using traycontrol::ShellWindowStep;
using traycontrol::ShellWindowStepFor;

namespace traycontrol {
void PrintTo(ShellWindowStep step, std::ostream* out) {
    switch (step) {
    case ShellWindowStep::None: *out << "None"; break;
    case ShellWindowStep::QueueRestart: *out << "QueueRestart"; break;
    case ShellWindowStep::ActOnQueuedRestart: *out << "ActOnQueuedRestart"; break;
    }
}
}  // namespace traycontrol

namespace {

// A device and panel state; every call is logged in order, queries with their answer.
class FakeActions final : public MainWindowActions {
public:
    bool debug = false;
    bool connected = true;
    bool showChecked = true;
    bool keyboardInOsd = false;
    bool osdOn = false;
    bool statusVisible = false;
    std::vector<std::string> log;

    bool DebugMode() override { return debug; }
    void DebugText(const wchar_t* text) override { log.push_back("text " + WideToUtf8(text)); }
    bool IsConnected() override { return Answer("connected?", connected); }
    bool IsShowChecked() override { return Answer("show?", showChecked); }
    bool IsKeyBoardInOSD() override { return Answer("keyboard?", keyboardInOsd); }
    bool IsOSDOn() override { return Answer("osd?", osdOn); }
    void SwitchKeyboard() override { log.push_back("switch keyboard"); }
    void SwitchOSD() override { log.push_back("switch osd"); }
    bool IsStatusVisible() override { return Answer("visible?", statusVisible); }
    void ShowStatus() override { log.push_back("show status"); }
    void HideStatus() override { log.push_back("hide status"); }
    void MoveShadowToMainWindow() override { log.push_back("move shadow"); }
    void Pause(unsigned milliseconds) override { log.push_back("pause " + std::to_string(milliseconds)); }

private:
    bool Answer(const char* question, bool value) {
        log.push_back(std::string(question) + (value ? " yes" : " no"));
        return value;
    }
};

TMessage Message(std::uint32_t msg, std::intptr_t lParam = 0) {
    TMessage message;
    message.Msg = msg;
    message.LParam = lParam;
    return message;
}

std::string Joined(const std::vector<std::string>& log) {
    std::string text;
    for (const std::string& line : log) text += line + "; ";
    return text;
}

const std::intptr_t kNotify = static_cast<std::intptr_t>(kServiceNotifyLParam);

}  // namespace

TEST(IsServiceNotification, TheServiceValueAsBothWidthsCarryIt) {
    struct Case {
        std::intptr_t lParam;
        bool want;
    };
    const Case cases[] = {
        {kNotify, true},
        {static_cast<std::intptr_t>(static_cast<std::int32_t>(0xA0020001u)), true},
        {0, false},
        {static_cast<std::intptr_t>(0xA0020002u), false},
        {static_cast<std::intptr_t>(0x20020001u), false},
        {-1, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsServiceNotification(c.lParam), c.want) << "lParam " << c.lParam;
}

TEST(MainWindowMessage, NotificationWhateverItsNumberIsHandledAndNotPassedOn) {
    struct Case {
        const char* label;
        std::uint32_t msg;
        bool debug;
        bool showChecked;
        bool keyboardInOsd;
        std::string want;
    };
    const Case cases[] = {
        {"service message, routed", 0x8100, false, true, true, "show? yes; keyboard? yes; show status; "},
        {"service message, with Windows", 0x8100, false, true, false, "show? yes; keyboard? no; hide status; "},
        {"Show off changes nothing", 0x8100, false, false, true, "show? no; "},
        {"debug text first", 0x8100, true, false, true, "text Notify...0xA0020001\n; show? no; "},
        {"WM_MOVE taken as one", kWmMove, false, false, false, "show? no; "},
        {"WM_ERASEBKGND taken as one", kWmEraseBkgnd, false, true, true, "show? yes; keyboard? yes; show status; "},
        {"hot key taken as one", WM_ZAMREL2, false, false, false, "show? no; "},
        {"WM_CLOSE taken as one", kWmClose, false, false, false, "show? no; "},
    };
    for (const Case& c : cases) {
        FakeActions actions;
        actions.debug = c.debug;
        actions.showChecked = c.showChecked;
        actions.keyboardInOsd = c.keyboardInOsd;
        EXPECT_FALSE(HandleMainWindowMessage(Message(c.msg, kNotify), actions)) << c.label;
        EXPECT_EQ(Joined(actions.log), c.want) << c.label;
    }
}

TEST(MainWindowMessage, KeyboardSwitchKey) {
    struct Case {
        const char* label;
        bool debug;
        bool connected;
        bool osdOn;
        bool statusVisible;
        bool showChecked;
        std::string want;
    };
    const Case cases[] = {
        {"display on, status hidden, Show on", false, true, true, false, true,
         "connected? yes; osd? yes; visible? no; show? yes; show status; switch keyboard; "},
        {"status already visible is not shown again", false, true, true, true, true,
         "connected? yes; osd? yes; visible? yes; switch keyboard; "},
        {"Show off: switch only", false, true, true, false, false,
         "connected? yes; osd? yes; visible? no; show? no; switch keyboard; "},
        {"display off sends nothing", false, true, false, false, true, "connected? yes; osd? no; "},
        {"disconnected", false, false, true, false, true, "connected? no; "},
        {"debug texts around, display on", true, true, true, true, true,
         "text WM_ZAMREL1_Begin\n; connected? yes; osd? yes; visible? yes; switch keyboard; text WM_ZAMREL1_End\n; "},
        {"debug texts, disconnected", true, false, true, false, true,
         "text WM_ZAMREL1_Begin\n; connected? no; text WM_ZAMREL1:Disconnected Device\n; text WM_ZAMREL1_End\n; "},
    };
    for (const Case& c : cases) {
        FakeActions actions;
        actions.debug = c.debug;
        actions.connected = c.connected;
        actions.osdOn = c.osdOn;
        actions.statusVisible = c.statusVisible;
        actions.showChecked = c.showChecked;
        EXPECT_TRUE(HandleMainWindowMessage(Message(WM_ZAMREL1), actions)) << c.label;
        EXPECT_EQ(Joined(actions.log), c.want) << c.label;
    }
}

TEST(MainWindowMessage, DisplayKey) {
    struct Case {
        const char* label;
        bool debug;
        bool connected;
        bool showChecked;
        bool osdOn;
        std::string want;
    };
    const Case cases[] = {
        {"Show on, display comes on", false, true, true, true,
         "connected? yes; switch osd; show? yes; pause 300; osd? yes; show status; "},
        {"Show on, display goes off", false, true, true, false,
         "connected? yes; switch osd; show? yes; pause 300; osd? no; hide status; "},
        {"Show off leaves the status window", false, true, false, true, "connected? yes; switch osd; show? no; "},
        {"debug texts around", true, true, false, true,
         "connected? yes; text WM_ZAMREL2_Begin\n; switch osd; show? no; text WM_ZAMREL2_End\n; "},
        {"disconnected: not even the debug texts", true, false, true, true, "connected? no; "},
    };
    for (const Case& c : cases) {
        FakeActions actions;
        actions.debug = c.debug;
        actions.connected = c.connected;
        actions.showChecked = c.showChecked;
        actions.osdOn = c.osdOn;
        EXPECT_TRUE(HandleMainWindowMessage(Message(WM_ZAMREL2), actions)) << c.label;
        EXPECT_EQ(Joined(actions.log), c.want) << c.label;
    }
}

TEST(MainWindowMessage, OtherMessagesPassOnExceptEraseBackground) {
    struct Case {
        std::uint32_t msg;
        bool passedOn;
        std::string want;
    };
    const Case cases[] = {
        {kWmMove, true, "move shadow; "},
        {kWmMoving, true, "move shadow; "},
        {kWmClose, true, "text WM_CLOSE\n; "},
        {kWmEraseBkgnd, false, ""},
        {0x000F, true, ""},
        {0x8067, true, ""},
    };
    for (const Case& c : cases) {
        FakeActions actions;   // debug off: WM_CLOSE's text is written all the same
        EXPECT_EQ(HandleMainWindowMessage(Message(c.msg), actions), c.passedOn) << "message " << c.msg;
        EXPECT_EQ(Joined(actions.log), c.want) << "message " << c.msg;
    }
}

TEST(StatusAtStart, FollowsTheRoutingAndShowsOnlyWithShow) {
    struct Case {
        bool keyboardInOsd;
        bool showChecked;
        std::string want;
    };
    const Case cases[] = {
        {false, true, "keyboard? no; hide status; "},
        {false, false, "keyboard? no; hide status; "},
        {true, true, "keyboard? yes; show? yes; show status; "},
        {true, false, "keyboard? yes; show? no; "},
    };
    for (const Case& c : cases) {
        FakeActions actions;
        actions.keyboardInOsd = c.keyboardInOsd;
        actions.showChecked = c.showChecked;
        ApplyStatusAtStart(actions);
        EXPECT_EQ(Joined(actions.log), c.want) << "routed " << c.keyboardInOsd << " show " << c.showChecked;
    }
}

TEST(CentredOrigin, HalvesRoundTowardZero) {
    struct Case {
        TSize screen;
        TSize window;
        TPoint want;
    };
    const Case cases[] = {
        {{1024, 768}, {391, 270}, {316, 249}},
        {{1024, 768}, {1024, 768}, {0, 0}},
        {{800, 600}, {1001, 603}, {-100, -1}},   // -201/2 and -3/2 toward zero
        {{640, 480}, {0, 0}, {320, 240}},
    };
    for (const Case& c : cases) {
        const TPoint origin = CentredOrigin(c.screen, c.window);
        EXPECT_EQ(origin, c.want) << c.window.cx << "x" << c.window.cy << " on " << c.screen.cx << "x"
                                  << c.screen.cy;
    }
}

TEST(ShellWindowStep, TheShellsRestartIsQueuedAndTheControllersOwnMessageActsOnlyWhileOneIsQueued) {
    constexpr std::uint32_t kTaskbarCreated = 0xC0F0;
    constexpr std::uint32_t kRestartQueued = 0xC0F1;
    constexpr std::uint32_t kWmNull = 0;
    struct Case {
        const char* label;
        std::uint32_t msg;
        std::uint32_t restartQueued;   // as registered
        bool queued;
        ShellWindowStep want;
    };
    const Case cases[] = {
        {"the shell's restart", kTaskbarCreated, kRestartQueued, false, ShellWindowStep::QueueRestart},
        {"the shell's restart with one queued", kTaskbarCreated, kRestartQueued, true, ShellWindowStep::QueueRestart},
        {"the queued restart", kRestartQueued, kRestartQueued, true, ShellWindowStep::ActOnQueuedRestart},
        {"another program's copy of ours", kRestartQueued, kRestartQueued, false, ShellWindowStep::None},
        {"WM_NULL", kWmNull, kRestartQueued, true, ShellWindowStep::None},
        {"WM_APP + 1", 0x8001, kRestartQueued, true, ShellWindowStep::None},
        {"unregistered: WM_NULL sent to see that the window answers", kWmNull, 0, false, ShellWindowStep::None},
        {"unregistered: the queued restart", kWmNull, 0, true, ShellWindowStep::ActOnQueuedRestart},
        {"unregistered: the shell's restart", kTaskbarCreated, 0, false, ShellWindowStep::QueueRestart},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShellWindowStepFor(c.msg, kTaskbarCreated, c.restartQueued, c.queued), c.want) << c.label;
    // The shell's message unregistered: a WM_NULL is no restart of the shell.
    EXPECT_EQ(ShellWindowStepFor(kWmNull, 0, kRestartQueued, false), ShellWindowStep::None);
}
