#include "Vyrcombobox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Forms.h"
#include "WindowTesting.h"

using namespace lm;
using namespace wintest;

namespace {

constexpr TColor kListColor = 0x000000;
constexpr TColor kSelectedColor = 0x754E10;

bool IsBright(COLORREF c) { return Red(c) > 0xC0 && Green(c) > 0xC0 && Blue(c) > 0xC0; }
// The glow 0x1E1E1E over the selection colour (R 0x10, G 0x4E, B 0x75) darkens green and blue.
bool IsGlowOnSelection(COLORREF c) { return Red(c) < 0x30 && Green(c) < 0x40 && Blue(c) < 0x60; }

// The key box's list as the key box sets it up, on a small form.
class OwnerDrawnListTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBorderStyle(bsNone);
        form->SetBounds(100, 100, 300, 240);
        form->Show();
        list = new TListBox(form.get());
        list->SetParent(form.get());
        list->SetBounds(10, 10, 132, 200);
        list->SetBorderStyle(bsNone);
        list->SetColor(kListColor);
        list->Font()->SetName(L"Verdana");
        list->Font()->SetHeight(-12);
        list->Font()->SetColor(0xFFFFFF);
        list->SetStyle(lbOwnerDrawVariable);
        drawer.SetSelectedColor(kSelectedColor);
        drawer.SetLeftMargin(2);
        Pump(20);
    }
    void TearDown() override { form.reset(); }

    void Fill(std::initializer_list<const wchar_t*> texts) {
        for (const wchar_t* text : texts) list->Items()->Add(text);
    }
    COLORREF Pixel(int x, int y) { return ShownPixel(list->Handle(), x, y); }
    // The first column of an item's rectangle, from the left, with a bright pixel; -1 for none.
    int FirstBrightColumn(int index) {
        const TRect r = list->ItemRect(index);
        list->Repaint();
        for (int x = r.Left; x < r.Right; ++x)
            for (int y = r.Top; y < r.Bottom; ++y)
                if (IsBright(Pixel(x, y))) return x;
        return -1;
    }
    bool Any(int index, bool (*test)(COLORREF)) {
        const TRect r = list->ItemRect(index);
        list->Repaint();
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (test(Pixel(x, y))) return true;
        return false;
    }

    std::unique_ptr<TForm> form;
    TListBox* list = nullptr;   // owned by the form
    VyrComboBoxOwnerDraw drawer;   // outlives the list: the form goes first in TearDown
};

int LineHeight(TFont* font) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font->Handle());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return metrics.tmHeight;
}

TEST_F(OwnerDrawnListTest, ItemsAreAtLeastAsTallAsTheirTextWithFivePixelsOfAir) {
    drawer.Attach(list);
    for (int fontHeight : {-6, -12, -30}) {
        list->Items()->Clear();
        list->Font()->SetHeight(fontHeight);
        Fill({L"Back", L"F12"});
        const int want = std::max(16, LineHeight(list->Font()) + 5);   // 16: what the list box proposes
        for (int i = 0; i < 2; ++i) EXPECT_EQ(list->ItemRect(i).Height(), want) << "font " << fontHeight << " item " << i;
    }
}

TEST_F(OwnerDrawnListTest, TheSelectedItemIsFilledAndItsTextHasADarkGlow) {
    drawer.Attach(list);
    Fill({L"HHH", L"HHH", L"HHH"});
    list->SetItemIndex(1);

    const TRect plain = list->ItemRect(0);
    const TRect selected = list->ItemRect(1);
    list->Repaint();
    EXPECT_EQ(Pixel(plain.Right - 2, plain.Top + 1), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(selected.Right - 2, selected.Top + 1), static_cast<COLORREF>(kSelectedColor));
    for (int x = 0; x < 4; ++x)
        for (int y = plain.Top; y < plain.Bottom; ++y) EXPECT_EQ(Pixel(x, y), RGB(0, 0, 0)) << x << "," << y;

    const int plainStart = FirstBrightColumn(0);
    const int selectedStart = FirstBrightColumn(1);
    ASSERT_GE(plainStart, 4);
    // The glow painter keeps its radius of 2 free around the text, where the plain
    // text has its inset: both texts line up.
    EXPECT_EQ(selectedStart, plainStart);
    EXPECT_TRUE(Any(1, IsGlowOnSelection)) << "no glow around the selected text";
    EXPECT_EQ(FirstBrightColumn(2), plainStart);
}

TEST_F(OwnerDrawnListTest, ADisabledListDrawsEveryTextGrayedTheSelectedOneToo) {
    drawer.Attach(list);
    Fill({L"HHH", L"HHH"});
    list->SetItemIndex(1);
    ASSERT_NE(FirstBrightColumn(1), -1);
    list->SetEnabled(false);
    EXPECT_EQ(FirstBrightColumn(0), -1);
    EXPECT_EQ(FirstBrightColumn(1), -1);
    const COLORREF gray = GetSysColor(COLOR_GRAYTEXT);
    EXPECT_TRUE(Any(0, [](COLORREF c) { return c == GetSysColor(COLOR_GRAYTEXT); })) << std::hex << gray;
}

// Stands between the list box and its own window procedure, and logs what passes.
struct ProcedureLog {
    TWndMethod next;
    std::vector<std::uint32_t> messages;
    void Handle(TMessage& message) {
        messages.push_back(message.Msg);
        next(message);
    }
};

struct HandlerLog {
    int draws = 0;
    int measures = 0;
    void Draw(TWinControl*, int, TRect, TOwnerDrawState) { ++draws; }
    void Measure(TWinControl*, int, int&) { ++measures; }
};

TEST_F(OwnerDrawnListTest, EraseGoesToTheListsOwnProcedureAndIsAnsweredOne) {
    ProcedureLog log{list->WindowProc, {}};
    list->WindowProc = TWndMethod(&log, &ProcedureLog::Handle);
    drawer.Attach(list);

    HDC dc = GetDC(list->Handle());
    EXPECT_EQ(list->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    ReleaseDC(list->Handle(), dc);
    EXPECT_EQ(list->Perform(LB_GETCOUNT, 0, 0), 0);
    // The erase itself asks the parent for the list's colours, which comes back reflected.
    const auto count = [&](std::uint32_t msg) { return std::count(log.messages.begin(), log.messages.end(), msg); };
    EXPECT_EQ(count(WM_ERASEBKGND), 1);
    EXPECT_EQ(count(LB_GETCOUNT), 1);
}

TEST_F(OwnerDrawnListTest, TheListsEarlierDrawAndMeasureHandlersAreNoLongerCalled) {
    HandlerLog earlier;
    list->OnDrawItem = TDrawItemEvent(&earlier, &HandlerLog::Draw);
    list->OnMeasureItem = TMeasureItemEvent(&earlier, &HandlerLog::Measure);
    drawer.Attach(list);
    Fill({L"one", L"two"});
    list->SetItemIndex(0);
    list->Repaint();
    EXPECT_EQ(earlier.draws, 0);
    EXPECT_EQ(earlier.measures, 0);
    EXPECT_GE(list->ItemRect(0).Height(), 16);
}

}  // namespace
