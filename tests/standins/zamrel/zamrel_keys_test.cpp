/*
 * Checks a keyboard watcher that works out the held modifiers itself from the key events it is
 * given. Each test registers combinations on a fresh watcher, hands it presses and releases
 * directly, and looks at the hot keys that KeyEvent returns as due. The modifiers come from
 * earlier events, so order matters: a modifier has to go down before the key it is held with.
 */
#include "zamrel_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zamrel;

namespace {

constexpr std::uintptr_t kWindow = 0x1234;
constexpr std::uint32_t kMessage = 0x8065;
// VK_OEM_5, the backslash key on a US layout.
constexpr std::uint32_t kBackslash = 0xDC;
constexpr std::uint32_t kKeyA = 0x41;

// A key event: the virtual key, down or up.
struct Event {
    std::uint32_t key;
    bool down;
};

Event Down(std::uint32_t key) { return {key, true}; }
Event Up(std::uint32_t key) { return {key, false}; }

// Feeds the events and answers the messages that came due, in order.
std::vector<std::uint32_t> Feed(KeyboardWatcher& watcher, const std::vector<Event>& events) {
    // The watcher remembers the keys that are down between calls, so a second Feed on the same
    // watcher goes on from where the first left off.
    std::vector<std::uint32_t> messages;
    for (const Event& e : events)
        for (const HotKey& due : watcher.KeyEvent(e.key, e.down)) messages.push_back(due.message);
    return messages;
}

std::string Describe(const std::vector<Event>& events) {
    std::string text;
    // Codes come out in decimal: Down(0x11), Up(0x11) reads "+17 -17 ".
    for (const Event& e : events) text += (e.down ? "+" : "-") + std::to_string(e.key) + " ";
    return text;
}

}  // namespace

TEST(KeyboardWatcher, FiresOnlyWithExactlyTheRegisteredModifiers) {
    struct Case {
        std::uint8_t modifiers;
        // May hold releases too, for the cases where a modifier has gone up again before the key.
        std::vector<Event> held;   // pressed before the key, in order
        bool fires;
    };
    // A release under the generic code 0x11 also ends a press seen as 0xA2, and the other way
    // round. Left and right still count apart: after 0xA2 down, 0xA3 down, 0xA2 up, Ctrl is held
    // through 0xA3 and the key fires.
    const Case cases[] = {
        {kModifierCtrl, {Down(0x11)}, true},   // generic Ctrl, as Wine reports it
        {kModifierCtrl, {Down(0xA2)}, true},
        {kModifierCtrl, {Down(0xA3)}, true},
        {kModifierCtrl, {}, false},
        {kModifierCtrl, {Down(0x11), Down(0x10)}, false},   // one modifier too many
        {kModifierCtrl, {Down(0x11), Down(0xA4)}, false},
        {kModifierCtrl, {Down(0x11), Up(0x11)}, false},
        {kModifierCtrl, {Down(0x11), Up(0xA2)}, false},     // released under another code
        {kModifierCtrl, {Down(0xA2), Up(0x11)}, false},
        {kModifierCtrl, {Down(0xA2), Down(0xA3), Up(0xA2)}, true},   // the right Ctrl is still down
        {kModifierAlt, {Down(0x12)}, true},
        {kModifierAlt, {Down(0xA4)}, true},
        {kModifierAlt, {Down(0xA5)}, true},
        {kModifierShift, {Down(0x10)}, true},
        {kModifierShift, {Down(0xA0)}, true},
        {kModifierShift, {Down(0xA1)}, true},
        {kAllModifiers, {Down(0xA2), Down(0x12), Down(0xA1)}, true},
        {kAllModifiers, {Down(0xA2), Down(0x12)}, false},
        {0, {}, true},                      // the bare key
        {0, {Down(0x10)}, false},
        {0, {Down(0x5B)}, true},            // the Windows key is no modifier here
    };
    for (const Case& c : cases) {
        KeyboardWatcher watcher;
        ASSERT_TRUE(watcher.SetHotKey({kWindow, kMessage, kBackslash, c.modifiers}));
        std::vector<Event> events = c.held;
        events.push_back(Down(kBackslash));
        const bool fired = !Feed(watcher, events).empty();
        EXPECT_EQ(fired, c.fires) << "modifiers " << int(c.modifiers) << ", events " << Describe(events);
    }
}

TEST(KeyboardWatcher, AHeldKeyFiresOnce) {
    KeyboardWatcher watcher;
    ASSERT_TRUE(watcher.SetHotKey({kWindow, kMessage, kBackslash, kModifierCtrl}));
    // Three presses without a release between them are what a held key sends, and they give one
    // message. The release arms the key again, so the fourth press gives the second.
    const std::vector<Event> events = {Down(0x11), Down(kBackslash), Down(kBackslash), Down(kBackslash),
                                       Up(kBackslash), Down(kBackslash), Up(kBackslash), Up(0x11)};
    EXPECT_EQ(Feed(watcher, events), (std::vector<std::uint32_t>{kMessage, kMessage}));
}

TEST(KeyboardWatcher, DeliversEveryCombinationThatMatches) {
    KeyboardWatcher watcher;
    ASSERT_TRUE(watcher.SetHotKey({kWindow, 0x8065, kBackslash, kModifierCtrl}));
    ASSERT_TRUE(watcher.SetHotKey({kWindow, 0x8066, kBackslash, kModifierCtrl}));
    ASSERT_TRUE(watcher.SetHotKey({kWindow, 0x8067, 0x08, kModifierCtrl}));
    // The due hot keys come in the order they were registered; 0x8067 stays out because its key is
    // 0x08.
    EXPECT_EQ(Feed(watcher, {Down(0x11), Down(kBackslash)}), (std::vector<std::uint32_t>{0x8065, 0x8066}));
}

TEST(KeyboardWatcher, ANewCombinationForTheSameMessageReplacesTheOld) {
    KeyboardWatcher watcher;
    ASSERT_TRUE(watcher.SetHotKey({kWindow, kMessage, kBackslash, kModifierCtrl}));
    ASSERT_TRUE(watcher.SetHotKey({kWindow, kMessage, kKeyA, kModifierAlt}));
    // Both keys are released at the end: a Ctrl left down would add to the Alt below and keep the
    // new combination from matching.
    EXPECT_TRUE(Feed(watcher, {Down(0x11), Down(kBackslash), Up(kBackslash), Up(0x11)}).empty());
    EXPECT_EQ(Feed(watcher, {Down(0x12), Down(kKeyA)}), std::vector<std::uint32_t>{kMessage});

    KeyboardWatcher other;   // another window keeps its own
    ASSERT_TRUE(other.SetHotKey({kWindow, kMessage, kKeyA, 0}));
    // Window and message together identify a combination, so this one is added and a single press
    // makes both due.
    ASSERT_TRUE(other.SetHotKey({kWindow + 1, kMessage, kKeyA, 0}));
    EXPECT_EQ(other.KeyEvent(kKeyA, true).size(), 2u);
}

TEST(KeyboardWatcher, ClearingForgetsEveryCombination) {
    KeyboardWatcher watcher;
    ASSERT_TRUE(watcher.SetHotKey({kWindow, 0x8065, kBackslash, kModifierCtrl}));
    ASSERT_TRUE(watcher.SetHotKey({kWindow, 0x8066, 0x08, kModifierCtrl}));
    watcher.ClearHotKeys();
    // Ctrl stays down through both presses, so each of the two combinations would have matched.
    EXPECT_TRUE(Feed(watcher, {Down(0x11), Down(kBackslash), Down(0x08)}).empty());
}

TEST(KeyboardWatcher, RefusesCombinationsItCannotWatch) {
    struct Case {
        std::uint32_t key;
        std::uint8_t modifiers;
        bool taken;
    };
    // Keys 0x01 to 0xFE are the range: 0x00 and 0xFF are refused on either side of it. Modifier
    // keys are refused as the key, and so are the modifier bits 0x02, 0x08 and 0x80.
    const Case cases[] = {
        {0x01, 0, true},   {0xFE, kAllModifiers, true}, {0x00, 0, false},    {0xFF, 0, false},
        {0x100, 0, false}, {0xFFFFFFFF, 0, false},      {0x11, 0, false},    {0xA0, kModifierCtrl, false},
        {0xA5, 0, false},  {kKeyA, 0x02, false},        {kKeyA, 0x08, false}, {kKeyA, 0x80, false},
    };
    for (const Case& c : cases) {
        KeyboardWatcher watcher;
        EXPECT_EQ(watcher.SetHotKey({kWindow, kMessage, c.key, c.modifiers}), c.taken)
            << "key " << c.key << ", modifiers " << int(c.modifiers);
        if (!c.taken) {
            // The low byte is pressed, 0x00 for 0x100, so that a refused key kept in shortened
            // form would show.
            EXPECT_TRUE(Feed(watcher, {Down(c.key & 0xFF)}).empty()) << "key " << c.key;
        }
    }
}

TEST(KeyboardWatcher, IgnoresKeysOutsideTheKeyRange) {
    KeyboardWatcher watcher;
    ASSERT_TRUE(watcher.SetHotKey({kWindow, kMessage, kKeyA, 0}));
    // 0x141 has the low byte 0x41, the registered key, and would fire if the code were cut to
    // eight bits.
    for (std::uint32_t key : {0x100u, 0x141u, 0xFFFFFFFFu}) {
        EXPECT_TRUE(watcher.KeyEvent(key, true).empty()) << key;
        EXPECT_TRUE(watcher.KeyEvent(key, false).empty()) << key;
    }
    EXPECT_EQ(watcher.HeldModifiers(), 0);
    EXPECT_EQ(watcher.KeyEvent(kKeyA, true).size(), 1u);
}
