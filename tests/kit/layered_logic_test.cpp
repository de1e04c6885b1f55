// The layered windows' rules without windows: style bits, the update chosen from
// the switches and the bitmap's depth, setters, form warnings, kept handlers.
#include "layered_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Events.h"

using namespace lm;

namespace {

// Checks the decisions behind layered windows as plain functions, with no window created. Tables
// of cases drive the style-bit and update-mode rules, and each failure prints its inputs. Further
// tests cover when a setter asks for a render, the order of form warnings, and how KeptHandler
// swaps an event slot's handler and restores it. The handler tests share a pattern: install, look
// at the slot and the kept event, uninstall, look again.
struct StyleCase {
    std::uint32_t current;
    bool layered;
    bool clickThrough;
    std::optional<std::uint32_t> want;
};
// The two bits are 0x00080000 for layering and 0x00000020 for click-through; an empty result means
// the style already fits. Clearing both from 0xFFFFFFFF leaves 0xFFF7FFDF, which shows that no
// other bit is touched.
const StyleCase kStyleCases[] = {
    {0x00000000, true, true, 0x00080020},
    {0x00000008, true, false, 0x00080008},      // other bits (WS_EX_TOPMOST) stay
    {0x00080020, true, true, std::nullopt},     // already so: no write
    {0x00080028, false, false, 0x00000008},
    {0x00080020, false, true, 0x00000020},      // click-through stays without layering
    {0x00000020, false, true, std::nullopt},
    {0x00000000, false, false, std::nullopt},
    {0xFFFFFFFF, false, false, 0xFFF7FFDF},
    {0x00080000, true, false, std::nullopt},
};

TEST(ReplaceLayeringBits, ChangesOnlyTheTwoBitsAndOnlyWhenTheyDiffer) {
    for (const StyleCase& c : kStyleCases)
        EXPECT_EQ(ReplaceLayeringBits(c.current, c.layered, c.clickThrough), c.want)
            << std::hex << "style 0x" << c.current << " layered " << c.layered << " click-through " << c.clickThrough;
}

// bits is the bitmap's depth, with 0 for no description. alphaFormat is the value expected in the
// blend, where 1 tells Windows to use the bitmap's own alpha.
struct ModeCase {
    bool useConstantAlpha;
    bool perPixelAlpha;
    bool useColorKey;
    int bits;
    LayeredUpdateMode mode;
    std::uint8_t alphaFormat;
};
// Alpha wins when constant alpha is on, or when per-pixel alpha is on and the bitmap has 32 bits.
// Otherwise the colour key is used if switched on, and with neither the layering is removed.
// alphaFormat is 1 only for per-pixel alpha at 32 bits, whatever the constant alpha switch says.
const ModeCase kModeCases[] = {
    {false, true, true, 32, LayeredUpdateMode::Alpha, 1},
    {true, true, true, 32, LayeredUpdateMode::Alpha, 1},
    {true, false, true, 32, LayeredUpdateMode::Alpha, 0},        // constant alpha alone: the bitmap is opaque
    {true, true, false, 24, LayeredUpdateMode::Alpha, 0},        // a 24-bit picture carries no alpha
    {false, true, true, 24, LayeredUpdateMode::ColorKey, 0},
    {false, true, false, 24, LayeredUpdateMode::RemoveLayering, 0},
    {false, false, true, 32, LayeredUpdateMode::ColorKey, 0},
    {false, false, false, 32, LayeredUpdateMode::RemoveLayering, 0},
    {false, true, true, 0, LayeredUpdateMode::ColorKey, 0},      // no bitmap description
};

TEST(ChooseUpdateMode, FollowsTheSwitchesAndTheBitmapsDepth) {
    for (const ModeCase& c : kModeCases) {
        LayeredSwitches switches;
        switches.useConstantAlpha = c.useConstantAlpha;
        switches.perPixelAlpha = c.perPixelAlpha;
        switches.useColorKey = c.useColorKey;
        EXPECT_EQ(ChooseUpdateMode(switches, c.bits), c.mode)
            << "constant " << c.useConstantAlpha << " per-pixel " << c.perPixelAlpha << " key " << c.useColorKey << " bits " << c.bits;
        EXPECT_EQ(BlendFor(switches, c.bits).alphaFormat, c.alphaFormat)
            << "constant " << c.useConstantAlpha << " per-pixel " << c.perPixelAlpha << " bits " << c.bits;
    }
}

TEST(BlendFor, TakesTheConstantAlphaOnlyWhileItsSwitchIsOn) {
    LayeredSwitches switches;
    switches.perPixelAlpha = true;
    switches.constantAlpha = 128;
    // With the switch off the stored 128 is ignored and 255 is used, which leaves the per-pixel
    // alpha unscaled.
    EXPECT_EQ(BlendFor(switches, 32).sourceConstantAlpha, 255);
    switches.useConstantAlpha = true;
    EXPECT_EQ(BlendFor(switches, 32).sourceConstantAlpha, 128);
}

TEST(StoreSwitch, RendersOnlyOnAChangeWhileAttached) {
    struct Case {
        int current;
        int value;
        bool attached;
        bool renders;
        int stored;
    };
    // The value is stored even while detached: 255 to 128 without an attachment changes the field
    // but asks for no render. An equal value asks for none even when attached.
    const Case cases[] = {{255, 255, true, false, 255}, {255, 128, true, true, 128}, {255, 128, false, false, 128},
                          {-1, -1, false, false, -1}};
    for (const Case& c : cases) {
        int field = c.current;
        EXPECT_EQ(StoreSwitch(field, c.value, c.attached), c.renders) << c.current << " -> " << c.value << " attached " << c.attached;
        EXPECT_EQ(field, c.stored);
    }
}

TEST(FormPreparationWarnings, BorderFirstThenScaled) {
    using Texts = std::vector<std::wstring>;
    auto texts = [](bool borderless, bool scaled) {
        Texts out;
        // Copied into strings so that the comparison is by text and not by pointer.
        for (const wchar_t* t : FormPreparationWarnings(borderless, scaled)) out.emplace_back(t);
        return out;
    };
    EXPECT_EQ(texts(true, false), Texts{});
    EXPECT_EQ(texts(false, false), Texts{L"BorderStyle is not set to bsNone"});
    EXPECT_EQ(texts(true, true), Texts{L"Scaled is not set to false"});
    // The outer parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(texts(false, true), (Texts{L"BorderStyle is not set to bsNone", L"Scaled is not set to false"}));
}

// ---- Kept handlers ----

struct Recorder {
    // Not owned, so the vector must outlive the recorder. It may be null as long as Handle is not
    // called, as in the empty-slot test.
    std::vector<std::string>* log;
    std::string name;
    void Handle(int) { log->push_back(name); }
};
using IntEvent = TEvent<int>;

TEST(KeptHandler, KeepsThePreviousHandlerAndPutsItBack) {
    std::vector<std::string> log;
    Recorder previous{&log, "previous"}, own{&log, "own"};
    IntEvent slot(&previous, &Recorder::Handle);
    const IntEvent ownEvent(&own, &Recorder::Handle);
    KeptHandler<IntEvent> kept;

    kept.Install(slot, ownEvent);
    slot(1);
    kept.Kept()(1);
    // One entry from each call: the slot reaches only the new handler, and the previous one is
    // reachable through Kept.
    EXPECT_EQ(log, (std::vector<std::string>{"own", "previous"}));

    kept.Uninstall(slot);
    EXPECT_EQ(slot, IntEvent(&previous, &Recorder::Handle));
    EXPECT_FALSE(kept.Kept().Assigned());
}

TEST(KeptHandler, ASecondInstallNeverKeepsItsOwnHandler) {
    std::vector<std::string> log;
    Recorder previous{&log, "previous"}, own{&log, "own"};
    IntEvent slot(&previous, &Recorder::Handle);
    const IntEvent ownEvent(&own, &Recorder::Handle);
    KeptHandler<IntEvent> kept;
    kept.Install(slot, ownEvent);
    // The slot now holds ownEvent itself. If that were kept, Uninstall would put it back in place
    // of the previous handler, and a handler that forwards to the kept one would call itself
    // without end.
    kept.Install(slot, ownEvent);
    EXPECT_EQ(kept.Kept(), IntEvent(&previous, &Recorder::Handle));
    kept.Uninstall(slot);
    EXPECT_EQ(slot, IntEvent(&previous, &Recorder::Handle));
}

TEST(KeptHandler, AnEmptySlotIsKeptEmpty) {
    Recorder own{nullptr, "own"};
    IntEvent slot;
    KeptHandler<IntEvent> kept;
    kept.Install(slot, IntEvent(&own, &Recorder::Handle));
    // An empty slot is a valid previous state: nothing is kept to call, and Uninstall leaves the
    // slot unassigned again.
    EXPECT_FALSE(kept.Kept().Assigned());
    kept.Uninstall(slot);
    EXPECT_FALSE(slot.Assigned());
}

}  // namespace
