/*
 * Tests list boxes and labels on a real, visible form. A fixture shows a fresh white form for each
 * test, and the controls are created with that form as owner and placed on it through SetParent.
 * List box tests record measure and draw events in a log and compare it with the expected rows.
 * Label tests compare sizes with GDI's own measurement or read shown pixels back, which is why
 * those set their colours explicitly and call Repaint before looking.
 */
#include "StdCtrls.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Forms.h"
#include "WindowTesting.h"

using namespace wintest;

namespace {

class StdCtrlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBorderStyle(bsNone);
        form->SetBounds(100, 100, 400, 300);
        form->SetColor(0xFFFFFF);
        form->Show();
        // Lets the messages caused by showing the form be handled before a test starts.
        Pump(20);
    }
    void TearDown() override { form.reset(); }
    std::unique_ptr<TForm> form;
};

// ---- TListBox ----------------------------------------------------------------------

struct OwnerDrawLog {
    struct Drawn {
        TWinControl* list;
        int index;
        bool selected;
        friend bool operator==(const Drawn& a, const Drawn& b) {
            return a.list == b.list && a.index == b.index && a.selected == b.selected;
        }
    };
    std::vector<std::pair<TWinControl*, int>> measured;
    std::vector<Drawn> drawn;
    void Measure(TWinControl* list, int index, int& height) {
        measured.emplace_back(list, index);
        // Each row gets its own height, so a mix-up of indices shows: rows 0, 1 and 2 are 20, 21
        // and 22 high.
        height = 20 + index;
    }
    void Draw(TWinControl* list, int index, TRect, TOwnerDrawState state) {
        drawn.push_back(Drawn{list, index, state.count(odSelected) > 0});
    }
    bool DrewSelected(TWinControl* list, int index) const {
        for (const Drawn& d : drawn)
            if (d.list == list && d.index == index && d.selected) return true;
        return false;
    }
};

// The handlers are attached while the list has no parent, so they are in place before the first
// measure request. The caller sets the parent afterwards.
TListBox* OwnerDrawnList(TForm* form, OwnerDrawLog& log, int left) {
    auto* list = new TListBox(form);
    list->SetStyle(lbOwnerDrawVariable);
    list->SetBounds(left, 10, 150, 150);
    list->OnMeasureItem = TMeasureItemEvent(&log, &OwnerDrawLog::Measure);
    list->OnDrawItem = TDrawItemEvent(&log, &OwnerDrawLog::Draw);
    return list;
}

TEST_F(StdCtrlsTest, AnOwnerDrawnListBoxMeasuresAndDrawsThroughItsEvents) {
    OwnerDrawLog log;
    TListBox* list = OwnerDrawnList(form.get(), log, 10);
    list->SetParent(form.get());
    for (const wchar_t* text : {L"F1", L"F2", L"F3"}) list->Items()->Add(text);
    using Measured = std::vector<std::pair<TWinControl*, int>>;
    EXPECT_EQ(log.measured, (Measured{{list, 0}, {list, 1}, {list, 2}}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list->ItemRect(i).Height(), 20 + i) << i;

    list->SetItemIndex(1);
    list->Repaint();
    EXPECT_TRUE(log.DrewSelected(list, 1));
    // The log keeps draws from before the selection too, so this demands that row 0 was at no time
    // drawn as selected.
    EXPECT_FALSE(log.DrewSelected(list, 0));
    EXPECT_EQ(list->ItemIndex(), 1);
}

// Windows sends the measure and draw requests of an owner-drawn list box to its parent. Both lists
// share one form, so each request has to be passed on to the list it belongs to.
TEST_F(StdCtrlsTest, EachListBoxGetsItsOwnDrawAndMeasureMessages) {
    OwnerDrawLog firstLog, secondLog;
    TListBox* first = OwnerDrawnList(form.get(), firstLog, 10);
    TListBox* second = OwnerDrawnList(form.get(), secondLog, 200);
    // Items given before the windows exist are measured when they are made.
    first->Items()->Add(L"one");
    second->Items()->Add(L"two");
    second->Items()->Add(L"three");
    first->SetParent(form.get());
    second->SetParent(form.get());
    form->Repaint();
    first->Repaint();
    second->Repaint();
    for (const auto& m : firstLog.measured) EXPECT_EQ(m.first, first);
    for (const auto& m : secondLog.measured) EXPECT_EQ(m.first, second);
    EXPECT_EQ(firstLog.measured.size(), 1u);
    EXPECT_EQ(secondLog.measured.size(), 2u);
    ASSERT_FALSE(firstLog.drawn.empty());
    ASSERT_FALSE(secondLog.drawn.empty());
    for (const auto& d : firstLog.drawn) EXPECT_EQ(d.list, first);
    for (const auto& d : secondLog.drawn) EXPECT_EQ(d.list, second);
}

TEST_F(StdCtrlsTest, ItemAtPosAndItemIndexStayWithinTheItems) {
    OwnerDrawLog log;
    TListBox* list = OwnerDrawnList(form.get(), log, 10);
    list->SetParent(form.get());
    for (const wchar_t* text : {L"a", L"b", L"c"}) list->Items()->Add(text);
    struct Case {
        TPoint at;
        bool existing;
        int want;
    };
    // The rows cover y 0 to 19, 20 to 40 and 41 to 62. At 100 there is no row: the answer is -1 if
    // an existing item is wanted, otherwise the item count, 3.
    const Case cases[] = {
        {Point(5, 5), true, 0}, {Point(5, 25), true, 1}, {Point(5, 45), true, 2},
        {Point(5, 100), true, -1}, {Point(5, 100), false, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(list->ItemAtPos(c.at, c.existing), c.want) << c.at.Y << " " << c.existing;

    for (int index : {3, 99, -2}) {
        // Starts from a valid selection, so the -1 has to come from the next call.
        list->SetItemIndex(1);
        list->SetItemIndex(index);
        EXPECT_EQ(list->ItemIndex(), -1) << index;
    }
    EXPECT_THROW(list->Items()->Strings(3), Exception);
    EXPECT_EQ(list->Items()->Strings(2), L"c");
}

TEST_F(StdCtrlsTest, ChangingTheStyleOfAMadeListBoxKeepsItsItems) {
    OwnerDrawLog log;
    auto* list = new TListBox(form.get());
    list->SetParent(form.get());
    list->OnMeasureItem = TMeasureItemEvent(&log, &OwnerDrawLog::Measure);
    list->Items()->Add(L"kept");
    list->SetItemIndex(0);
    // Windows takes this style when a list box is created, so the window has to be made anew, with
    // its items and selection carried over. The item is measured once in all.
    list->SetStyle(lbOwnerDrawVariable);
    EXPECT_TRUE(GetWindowLongPtrW(list->Handle(), GWL_STYLE) & LBS_OWNERDRAWVARIABLE);
    EXPECT_EQ(SendMessageW(list->Handle(), LB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(log.measured.size(), 1u);
}

// ---- TLabel ------------------------------------------------------------------------

TSize TextSize(TFont* font, const UnicodeString& text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font->Handle());
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // The font handle comes from the TFont and is not deleted here; it only has to be out of the
    // DC before the DC is released.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return TSize{size.cx, size.cy};
}

TEST_F(StdCtrlsTest, AnAutoSizedLabelTakesTheSizeOfItsText) {
    auto* label = new TLabel(form.get());
    label->SetParent(form.get());
    for (const wchar_t* text : {L"Hello", L"A much longer caption"}) {
        label->SetCaption(text);
        const TSize want = TextSize(label->Font(), text);
        EXPECT_EQ(label->Width(), want.cx) << WideToUtf8(text);
        EXPECT_EQ(label->Height(), want.cy) << WideToUtf8(text);
    }
    const int lineHeight = label->Height();
    label->SetCaption(L"");
    EXPECT_EQ(label->Height(), lineHeight) << "an empty caption keeps one line";
    label->Font()->SetHeight(-24);
    label->SetCaption(L"A");
    EXPECT_GT(label->Height(), lineHeight) << "a bigger font makes a taller label";
}

TEST_F(StdCtrlsTest, AWrappingLabelKeepsItsWidthAndGrowsInHeight) {
    auto* label = new TLabel(form.get());
    label->SetParent(form.get());
    label->SetCaption(L"x");
    const int lineHeight = label->Height();
    label->SetWordWrap(true);
    label->SetWidth(40);
    label->SetCaption(L"aaa bbb ccc ddd");
    EXPECT_EQ(label->Width(), 40);
    EXPECT_GE(label->Height(), 2 * lineHeight);
}

// The first row of a label's area (in label coordinates) that holds a dark pixel.
int FirstTextRow(HWND window, TLabel* label) {
    // Goes row by row, so the first hit is the topmost. Label positions are shifted by Left and
    // Top into window coordinates; with black text on white the red part alone is enough. The
    // result is -1 if nothing dark is found.
    for (int y = 0; y < label->Height(); ++y)
        for (int x = 0; x < label->Width(); ++x)
            if (Red(ShownPixel(window, label->Left() + x, label->Top() + y)) < 128) return y;
    return -1;
}

TEST_F(StdCtrlsTest, LayoutPlacesTheTextVertically) {
    auto* label = new TLabel(form.get());
    label->SetParent(form.get());
    label->SetCaption(L"Tg");
    label->Font()->SetColor(0x000000);
    label->SetColor(0xFFFFFF);
    const int lineHeight = label->Height();
    label->SetAutoSize(false);
    label->SetBounds(20, 20, 80, 60);
    struct Case {
        TTextLayout layout;
        int lineTop;
    };
    const Case cases[] = {{tlTop, 0}, {tlCenter, (60 - lineHeight) / 2}, {tlBottom, 60 - lineHeight}};
    // Letters start some rows below the top of their line. That gap is measured once with tlTop
    // and added to each expected line top; with a line height of 16 those tops are 0, 22 and 44.
    const int inkOffset = [&] {
        label->SetLayout(tlTop);
        form->Repaint();
        return FirstTextRow(form->Handle(), label);
    }();
    // Without this stop an undrawn label would pass the first case, as 0 + -1 equals the -1 found.
    ASSERT_GE(inkOffset, 0) << "no text drawn";
    for (const Case& c : cases) {
        label->SetLayout(c.layout);
        form->Repaint();
        EXPECT_EQ(FirstTextRow(form->Handle(), label), c.lineTop + inkOffset) << c.layout;
    }
}

TEST_F(StdCtrlsTest, ATransparentLabelShowsTheParentAroundItsText) {
    auto* label = new TLabel(form.get());
    label->SetParent(form.get());
    label->SetAutoSize(false);
    label->SetBounds(20, 20, 80, 30);
    label->SetColor(0x00FF00);
    form->Repaint();
    // The label covers x 20 to 99 and y 20 to 49, so (98, 48) is near its bottom right corner,
    // where only the background shows.
    EXPECT_EQ(ShownPixel(form->Handle(), 98, 48), 0x00FF00u);
    label->SetTransparent(true);
    form->Repaint();
    EXPECT_EQ(ShownPixel(form->Handle(), 98, 48), 0xFFFFFFu);
}

}  // namespace
