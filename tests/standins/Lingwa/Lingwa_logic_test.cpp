/*
 * Checks the text table and the copying behind the translation without loading a library. FindText
 * answers an optional view, empty for a key it does not know, and CopyText puts a text into a
 * buffer of a given capacity and answers the length of the whole text. The two are tested apart,
 * so the copy cases can use texts and lengths that no key has.
 */
#include "Lingwa_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lingwa;

namespace {

// Narrows a key for the failure messages, one character at a time; this keeps the text intact only
// because the keys here are plain ASCII.
std::string Ascii(const wchar_t* key) {
    std::string text;
    for (const wchar_t* c = key; *c; ++c) text += static_cast<char>(*c);
    return text;
}

}  // namespace

TEST(LingwaTexts, EveryKeyOfTheProgramHasAText) {
    const wchar_t* const keys[] = {L"STR_HOT_KEY",         L"STR_SETTING",         L"STR_ABOUT",
                                   L"STR_APPLY",           L"STR_DEFAULT",         L"STR_KEYBOARD_SWITCH",
                                   L"STR_DRAVO_ONOFF",     L"STR_SHOW_NOTIF_ICON", L"STR_RUN_AT_STARTUP",
                                   L"STR_DRAVO_ONLINE",    L"STR_DRAVO_OFFLINE",   L"Exit"};
    for (const wchar_t* key : keys) {
        const std::optional<std::wstring_view> text = FindText(key);
        ASSERT_TRUE(text.has_value()) << Ascii(key);
        EXPECT_FALSE(text->empty()) << Ascii(key);
    }
    EXPECT_EQ(FindText(L"Exit"), std::wstring_view(L"Exit"));
    EXPECT_NE(FindText(L"STR_DRAVO_ONLINE"), FindText(L"STR_DRAVO_OFFLINE"));
}

TEST(LingwaTexts, KeysMatchExactly) {
    // Near misses of real keys: a bare prefix, another case, a space at either end and one letter
    // too many.
    for (const wchar_t* key : {L"", L"STR_", L"str_apply", L"STR_APPLY ", L" STR_APPLY", L"EXIT", L"STR_APPLYX"})
        EXPECT_FALSE(FindText(key).has_value()) << "\"" << Ascii(key) << "\"";
}

TEST(LingwaTexts, CopiesWhatFitsAndAnswersTheWholeLength) {
    const std::wstring longText(5000, L'x');
    struct Case {
        std::wstring text;
        std::uint32_t capacity;
        std::wstring written;   // what the buffer holds before its null
    };
    // The capacity counts the null. "Apply" needs 6: with 6 it fits whole, with 5 it is cut to
    // "Appl", and with 1 only the null is left.
    const Case cases[] = {
        {L"Apply", 1024, L"Apply"},
        {L"Apply", 6, L"Apply"},
        {L"Apply", 5, L"Appl"},
        {L"Apply", 1, L""},
        {L"", 4, L""},
        {std::wstring(1022, L'a'), 1024, std::wstring(1022, L'a')},
        {std::wstring(1023, L'a'), 1024, std::wstring(1023, L'a')},
        {std::wstring(1024, L'a'), 1024, std::wstring(1023, L'a')},
        {longText, 1024, std::wstring(1023, L'x')},
        {longText, 5120, longText},
    };
    for (const Case& c : cases) {
        std::vector<wchar_t> buffer(c.capacity, L'#');   // exactly the capacity: the sanitizer sees any overrun
        EXPECT_EQ(CopyText(c.text, buffer.data(), c.capacity), c.text.size())
            << "length " << c.text.size() << ", capacity " << c.capacity;
        EXPECT_EQ(std::wstring(buffer.data()), c.written)
            << "length " << c.text.size() << ", capacity " << c.capacity;
    }
}

TEST(LingwaTexts, WritesNothingWithoutRoom) {
    wchar_t guard = L'#';
    EXPECT_EQ(CopyText(L"Apply", &guard, 0), 5u);
    EXPECT_EQ(guard, L'#');
    // A null buffer must win over the stated capacity: nothing is written, and the length still
    // comes back.
    EXPECT_EQ(CopyText(L"Apply", nullptr, 1024), 5u);
}
