/*
 * Checks a keyboard watcher that is told with each key event which modifiers are held, instead of
 * working them out from earlier events. Each test registers combinations on a fresh watcher, feeds
 * it events and compares the hot keys that KeyEvent returns as due. A single press carrying the
 * right modifiers is therefore enough to fire. The watcher still remembers which key is down, so
 * that a key held down fires once until it is released.
 */
#include "zamrel_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zamrel;

namespace {

constexpr std::uintptr_t kWindow = 0x1234;
constexpr std::uint32_t kMessage = 0x8065;
constexpr std::uint32_t kBackslash = 0xDC;
// The virtual key codes of letters are their upper-case ASCII codes, so this is 'A'.
constexpr std::uint32_t kKeyA = 0x41;

// A key event: the virtual key, down or up, and the modifiers that the system
// reports held at that moment.
struct Event {
    std::uint32_t key;
    bool down;
    // Passed to KeyEvent as it stands. It need not agree with the modifier events fed before it,
    // which is how the tests play a press or release that went unseen.
    std::uint8_t held;
};

// Without a second argument the event reports no modifier held, so Down(key) is the bare key.
Event Down(std::uint32_t key, std::uint8_t held = 0) { return {key, true, held}; }
Event Up(std::uint32_t key, std::uint8_t held = 0) { return {key, false, held}; }

// Feeds the events and answers the messages that came due, in order.
std::vector<std::uint32_t> Feed(KeyboardWatcher& watcher, const std::vector<Event>& events) {
    // Keys left down stay down for the watcher after this returns, so a later Feed on the same
    // watcher starts from that state.
    std::vector<std::uint32_t> messages;
    for (const Event& e : events)
        for (const HotKey& due : watcher.KeyEvent(e.key, e.down, e.held)) messages.push_back(due.message);
    return messages;
}

std::string Describe(const std::vector<Event>& events) {
    std::string text;
    // The modifiers follow the key after a slash, both in decimal: Down(0x5B, 0) reads "+91/0 ".
    for (const Event& e : events)
        text += (e.down ? "+" : "-") + std::to_string(e.key) + "/" + std::to_string(e.held) + " ";
    return text;
}

}  // namespace

TEST(KeyboardWatcher, FiresOnlyWithExactlyTheRegisteredModifiers) {
    struct Case {
        std::uint8_t registered;
        std::uint8_t held;
        bool fires;
    };
    // The held modifiers must equal the registered ones: one too many fails as surely as one
    // missing, and Alt does not stand in for Shift although each is a single modifier.
    const Case cases[] = {
        {kModifierCtrl, kModifierCtrl, true},
        {kModifierCtrl, 0, false},
        {kModifierCtrl, kModifierCtrl | kModifierShift, false},   // one modifier too many
        {kModifierCtrl, kModifierCtrl | kModifierAlt, false},
        {kModifierAlt, kModifierAlt, true},
        {kModifierShift, kModifierShift, true},
        {kModifierShift, kModifierAlt, false},
        {kAllModifiers, kAllModifiers, true},
        {kAllModifiers, kModifierCtrl | kModifierAlt, false},
        {0, 0, true},   // the bare key
        {0, kModifierShift, false},
    };
    for (const Case& c : cases) {
        // A watcher for each case, since the backslash is never released and would count as held
        // in the next one.
        KeyboardWatcher watcher;
        ASSERT_TRUE(watcher.SetHotKey({kWindow, kMessage, kBackslash, c.registered}));
        const bool fired = !Feed(watcher, {Down(kBackslash, c.held)}).empty();
        EXPECT_EQ(fired, c.fires) << "registered " << int(c.registered) << ", held " << int(c.held);
    }
}

// The modifiers held are the system's, whatever modifier events came before: a
// release or a press that the hook missed changes nothing.
TEST(KeyboardWatcher, TheModifiersHeldAreThoseReportedWithTheKey) {
    struct Case {
        std::vector<Event> events;
        bool fires;
    };
    // In the fourth case Alt is reported with its own press but no longer with the backslash, and
    // no release of it is fed. Only the report that comes with the backslash counts, so the
    // combination fires.
    const Case cases[] = {
        {{Down(0x11, kModifierCtrl), Down(kBackslash, kModifierCtrl)}, true},
        {{Down(kBackslash, kModifierCtrl)}, true},                          // Ctrl went down unseen
        {{Down(0x11, kModifierCtrl), Down(kBackslash, 0)}, false},          // and up unseen
        {{Down(0xA2, kModifierCtrl), Down(0xA4, kModifierCtrl | kModifierAlt), Down(kBackslash, kModifierCtrl)}, true},
        {{Down(0x11, kModifierCtrl), Down(0x11, kModifierCtrl)}, false},    // a modifier is never the key
        {{Down(0x5B, 0), Down(kBackslash, kModifierCtrl)}, true},           // the Windows key is no modifier here
    };
    for (const Case& c : cases) {
        KeyboardWatcher watcher;
        ASSERT_TRUE(watcher.SetHotKey({kWindow, kMessage, kBackslash, kModifierCtrl}));
        EXPECT_EQ(!Feed(watcher, c.events).empty(), c.fires) << Describe(c.events);
    }
}

TEST(KeyboardWatcher, AHeldKeyFiresOnce) {
    KeyboardWatcher watcher;
    ASSERT_TRUE(watcher.SetHotKey({kWindow, kMessage, kBackslash, kModifierCtrl}));
    const std::uint8_t ctrl = kModifierCtrl;
    // The backslash goes down three times in a row, as a held key repeats, and gives one message.
    // After its release the fourth press gives another, which makes the two expected below.
    const std::vector<Event> events = {Down(0x11, ctrl),      Down(kBackslash, ctrl), Down(kBackslash, ctrl),
                                       Down(kBackslash, ctrl), Up(kBackslash, ctrl),  Down(kBackslash, ctrl),
                                       Up(kBackslash, ctrl),   Up(0x11)};
    EXPECT_EQ(Feed(watcher, events), (std::vector<std::uint32_t>{kMessage, kMessage}));
}

TEST(KeyboardWatcher, DeliversEveryCombinationThatMatches) {
    KeyboardWatcher watcher;
    ASSERT_TRUE(watcher.SetHotKey({kWindow, 0x8065, kBackslash, kModifierCtrl}));
    ASSERT_TRUE(watcher.SetHotKey({kWindow, 0x8066, kBackslash, kModifierCtrl}));
    ASSERT_TRUE(watcher.SetHotKey({kWindow, 0x8067, 0x08, kModifierCtrl}));
    // One press makes two hot keys due, in the order of their registration. The third has the same
    // modifier but another key, 0x08.
    EXPECT_EQ(Feed(watcher, {Down(kBackslash, kModifierCtrl)}), (std::vector<std::uint32_t>{0x8065, 0x8066}));
}

TEST(KeyboardWatcher, ANewCombinationForTheSameMessageReplacesTheOld) {
    KeyboardWatcher watcher;
    ASSERT_TRUE(watcher.SetHotKey({kWindow, kMessage, kBackslash, kModifierCtrl}));
    ASSERT_TRUE(watcher.SetHotKey({kWindow, kMessage, kKeyA, kModifierAlt}));
    // This press fits the replaced combination exactly, so nothing coming due shows that it is
    // gone. Ctrl needs no release before the next line, where the event itself reports Alt alone.
    EXPECT_TRUE(Feed(watcher, {Down(kBackslash, kModifierCtrl), Up(kBackslash, kModifierCtrl)}).empty());
    EXPECT_EQ(Feed(watcher, {Down(kKeyA, kModifierAlt)}), std::vector<std::uint32_t>{kMessage});

    KeyboardWatcher other;   // another window keeps its own
    ASSERT_TRUE(other.SetHotKey({kWindow, kMessage, kKeyA, 0}));
    // The same message for a different window is a separate combination, not a replacement, so one
    // press below answers two hot keys.
    ASSERT_TRUE(other.SetHotKey({kWindow + 1, kMessage, kKeyA, 0}));
    EXPECT_EQ(other.KeyEvent(kKeyA, true, 0).size(), 2u);
}

TEST(KeyboardWatcher, ClearingForgetsEveryCombination) {
    KeyboardWatcher watcher;
    ASSERT_TRUE(watcher.SetHotKey({kWindow, 0x8065, kBackslash, kModifierCtrl}));
    ASSERT_TRUE(watcher.SetHotKey({kWindow, 0x8066, 0x08, kModifierCtrl}));
    watcher.ClearHotKeys();
    // Each press reports Ctrl and would have matched its combination before the clearing.
    EXPECT_TRUE(Feed(watcher, {Down(kBackslash, kModifierCtrl), Down(0x08, kModifierCtrl)}).empty());
}

TEST(KeyboardWatcher, RefusesCombinationsItCannotWatch) {
    struct Case {
        std::uint32_t key;
        std::uint8_t modifiers;
        bool taken;
    };
    // The key must lie in 0x01 to 0xFE and must not be a modifier itself, generic (0x11) or sided
    // (0xA0, 0xA5). An otherwise good key is refused when its modifiers contain 0x02, 0x08 or
    // 0x80.
    const Case cases[] = {
        {0x01, 0, true},   {0xFE, kAllModifiers, true}, {0x00, 0, false},    {0xFF, 0, false},
        {0x100, 0, false}, {0xFFFFFFFF, 0, false},      {0x11, 0, false},    {0xA0, kModifierCtrl, false},
        {0xA5, 0, false},  {kKeyA, 0x02, false},        {kKeyA, 0x08, false}, {kKeyA, 0x80, false},
    };
    for (const Case& c : cases) {
        KeyboardWatcher watcher;
        EXPECT_EQ(watcher.SetHotKey({kWindow, kMessage, c.key, c.modifiers}), c.taken)
            << "key " << c.key << ", modifiers " << int(c.modifiers);
        // A refusal must also leave nothing registered. The mask turns 0x100 into 0x00 and
        // 0xFFFFFFFF into 0xFF, the codes under which a key cut to eight bits would have been
        // kept.
        if (!c.taken) {
            EXPECT_TRUE(Feed(watcher, {Down(c.key & 0xFF)}).empty()) << "key " << c.key;
        }
    }
}

TEST(KeyboardWatcher, IgnoresKeysOutsideTheKeyRange) {
    KeyboardWatcher watcher;
    ASSERT_TRUE(watcher.SetHotKey({kWindow, kMessage, kKeyA, 0}));
    // Cut to eight bits, 0x141 would be 0x41, the registered key; the whole code has to be
    // compared with the range.
    for (std::uint32_t key : {0x100u, 0x141u, 0xFFFFFFFFu}) {
        EXPECT_TRUE(watcher.KeyEvent(key, true, 0).empty()) << key;
        EXPECT_TRUE(watcher.KeyEvent(key, false, 0).empty()) << key;
    }
    // The ignored events leave the registration in place, and the real key still fires at its
    // first press.
    EXPECT_EQ(watcher.KeyEvent(kKeyA, true, 0).size(), 1u);
}
