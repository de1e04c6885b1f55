/*
 * Checks an owner-draw helper on a real list box and the animated opening of a drop-down panel, by
 * looking at item rectangles, shown pixels and logged window messages. The list fixture builds the
 * form and list but leaves attaching to the test, so that handlers or a window procedure can be
 * put in place first. The opening tests post messages to a hidden window before the call and feed
 * the animation a scripted clock, which makes the heights seen during the opening exact. Both
 * fixtures show their form, so a working desktop is needed.
 */
#include "Vyrcombobox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "ExtCtrls.h"
#include "Forms.h"
#include "WindowTesting.h"

using namespace lm;
using namespace wintest;

namespace {

constexpr TColor kListColor = 0x000000;
// Red is the low byte, as in a COLORREF, so the pixel check can compare this value after a plain
// cast.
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
    // The form has to go here: left to the fixture's own destruction, the members would be
    // destroyed in reverse order and drawer would go before the list it is attached to.
    void TearDown() override { form.reset(); }

    // A variable-height owner-drawn list asks for an item's height when the item is added, so the
    // font and the drawer must be in place before this runs.
    void Fill(std::initializer_list<const wchar_t*> texts) {
        for (const wchar_t* text : texts) list->Items()->Add(text);
    }
    COLORREF Pixel(int x, int y) { return ShownPixel(list->Handle(), x, y); }
    // The first column of an item's rectangle, from the left, with a bright pixel; -1 for none.
    int FirstBrightColumn(int index) {
        const TRect r = list->ItemRect(index);
        list->Repaint();
        // Columns are the outer loop, so the first hit is the leftmost bright pixel; Right and
        // Bottom lie just outside the item.
        for (int x = r.Left; x < r.Right; ++x)
            for (int y = r.Top; y < r.Bottom; ++y)
                if (IsBright(Pixel(x, y))) return x;
        return -1;
    }
    // Takes a plain function pointer, so a lambda passed here can't capture and must fetch what it
    // compares with by itself.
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
    // The metrics are those of the font selected into the DC; the old font is put back so that the
    // DC is not released with the caller's font still in it.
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
        // Cleared and refilled for each font, because the heights are settled when the items are
        // added.
        list->Items()->Clear();
        list->Font()->SetHeight(fontHeight);
        Fill({L"Back", L"F12"});
        // A line height of 8 gives 13, so 16 wins; a line height of 14 gives 19.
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
    // Sampled near the right edge, clear of the short text at the left, so only the background
    // counts.
    EXPECT_EQ(Pixel(plain.Right - 2, plain.Top + 1), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(selected.Right - 2, selected.Top + 1), static_cast<COLORREF>(kSelectedColor));
    for (int x = 0; x < 4; ++x)
        for (int y = plain.Top; y < plain.Bottom; ++y) EXPECT_EQ(Pixel(x, y), RGB(0, 0, 0)) << x << "," << y;

    const int plainStart = FirstBrightColumn(0);
    const int selectedStart = FirstBrightColumn(1);
    // Stops on -1 too: with no bright text at all, the comparison below could hold for two items
    // without text.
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
    // Shows that the text is bright while the list is enabled; otherwise the -1 checks below would
    // also pass on a list that draws no text at all.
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
        // Passed on after logging, so the caller still gets the result of the procedure below.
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
    // The log goes in before Attach: it keeps the former procedure as next, and the drawer then
    // finds the log where the list's own procedure was.
    ProcedureLog log{list->WindowProc, {}};
    list->WindowProc = TWndMethod(&log, &ProcedureLog::Handle);
    drawer.Attach(list);

    HDC dc = GetDC(list->Handle());
    EXPECT_EQ(list->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    ReleaseDC(list->Handle(), dc);
    // Nothing has been added to the list, hence 0; an ordinary message like this must still get
    // through the drawer to the procedure below.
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
    // Attached last, so the handlers set above are there to be replaced.
    drawer.Attach(list);
    Fill({L"one", L"two"});
    list->SetItemIndex(0);
    list->Repaint();
    EXPECT_EQ(earlier.draws, 0);
    EXPECT_EQ(earlier.measures, 0);
    EXPECT_GE(list->ItemRect(0).Height(), 16);
}

// ---- Drop-down opening ---------------------------------------------------------------

// A clock that moves on by a fixed step at every reading.
struct FakeClock {
    // Static because the animation is given a plain function; the state therefore carries over
    // between tests, and each of them calls Reset first.
    static inline std::uint32_t now = 0;
    static inline std::uint32_t step = 1;
    static inline int readings = 0;
    static std::uint32_t Read() {
        ++readings;
        const std::uint32_t value = now;
        // Unsigned, so going past 0xFFFFFFFF wraps to 0 as a tick count does.
        now += step;
        return value;
    }
    static void Reset(std::uint32_t start, std::uint32_t stepMs) {
        now = start;
        step = stepMs;
        readings = 0;
    }
};

// A hidden window that logs the messages it gets with the panel's height at the time.
class OpeningWitness {
public:
    explicit OpeningWitness(TControl* panel) : FPanel(panel) { FWindow = AllocateHWnd(TWndMethod(this, &OpeningWitness::Handle)); }
    ~OpeningWitness() { DeallocateHWnd(FWindow); }
    // Posted, not sent: the message waits in the queue until something pumps it, so a height
    // logged on the way proves that the opening handled messages.
    void Post(UINT msg) { PostMessageW(FWindow, msg, 0, 0); }

    std::vector<UINT> messages;
    std::vector<int> heights;

private:
    void Handle(TMessage& message) {
        // Messages from WM_APP up and the mouse range are logged and swallowed; the rest, such as
        // those of window creation, get the default handling.
        if (message.Msg >= WM_APP || (message.Msg >= WM_MOUSEFIRST && message.Msg <= 0x20E)) {
            messages.push_back(message.Msg);
            heights.push_back(FPanel->Height());
            return;
        }
        message.Result = DefWindowProcW(FWindow, message.Msg, message.WParam, message.LParam);
    }
    TControl* FPanel;
    HWND FWindow = nullptr;
};

class DropDownOpeningTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBorderStyle(bsNone);
        form->SetBounds(100, 100, 200, 200);
        form->Show();
        panel = new TPanel(form.get());
        panel->SetParent(form.get());
        panel->SetVisible(false);
        panel->SetBounds(10, 30, 140, 92);
        Pump(20);
    }
    void TearDown() override { form.reset(); }

    std::unique_ptr<TForm> form;
    TPanel* panel = nullptr;
};

TEST_F(DropDownOpeningTest, ThePanelGrowsWithTheCurveWhileOtherMessagesAreHandled) {
    OpeningWitness witness(panel);
    for (int i = 0; i < 5; ++i) witness.Post(WM_APP + i);
    // From 0xFFFFFFF0 a step of 31 reads 0x0F next; unsigned subtraction still gives 31 ms
    // elapsed.
    FakeClock::Reset(0xFFFFFFF0u, 31);   // the tick count wraps during the opening
    AnimateDropDownPanel(panel, &FakeClock::Read);
    // The heights fit 92 * (t / 125) squared, cut to whole pixels: at 62 ms that is 22.6, so 22,
    // and at 124 ms 90.5, so 90.
    EXPECT_EQ(witness.heights, (std::vector<int>{0, 5, 22, 50, 90}));   // at 0, 31, 62, 93 and 124 ms
    // The last height seen on the curve is 90, so the opening has to finish by setting the full
    // height.
    EXPECT_EQ(panel->Height(), 92);
    EXPECT_TRUE(panel->Visible());
}

TEST_F(DropDownOpeningTest, MouseMessagesThatArriveWhileOpeningAreLost) {
    OpeningWitness witness(panel);
    for (UINT msg : {UINT(WM_LBUTTONDOWN), UINT(WM_APP), UINT(WM_RBUTTONUP), UINT(WM_MOUSEWHEEL), UINT(0x20E), UINT(WM_APP + 1)})
        witness.Post(msg);
    FakeClock::Reset(0, 10);
    AnimateDropDownPanel(panel, &FakeClock::Read);
    // Pumping afterwards shows that the mouse messages were removed, not just left waiting in the
    // queue.
    Pump(30);
    EXPECT_EQ(witness.messages, (std::vector<UINT>{WM_APP, WM_APP + 1}));
}

TEST_F(DropDownOpeningTest, AQuitTakenWhileOpeningIsPostedAgainAndEndsTheOpening) {
    OpeningWitness witness(panel);
    witness.Post(WM_APP);
    // Windows hands out WM_QUIT only when no posted messages are left, so the WM_APP posted above
    // is handled first.
    PostQuitMessage(7);
    FakeClock::Reset(0, 1);   // 125 readings would pass before the opening ended by itself
    AnimateDropDownPanel(panel, &FakeClock::Read);
    EXPECT_LT(FakeClock::readings, 10);
    EXPECT_EQ(panel->Height(), 92);
    EXPECT_EQ(witness.messages, (std::vector<UINT>{WM_APP}));
    // Taking the quit out checks its exit code and keeps it away from the message loops of later
    // tests.
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

}  // namespace
