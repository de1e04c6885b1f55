// The committed skin files: present, decodable, of the sizes the panel's layout needs,
// and fitting together inside the main window's shape.
#include "Graphics_logic.h"
#include "PngImage_logic.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that can't be opened gives an empty result, the same as an empty file. The path is joined
// without a separator, so DRAVO_RESOURCE_DIR has to end in one. Binary mode matters on Windows,
// where text mode would alter line ends within the data.
Bytes ReadResource(const std::string& relative) {
    std::ifstream in(std::string(DRAVO_RESOURCE_DIR) + relative, std::ios::binary);
    if (!in) return {};
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

PngDecoded DecodeResource(const std::string& relative) {
    const Bytes data = ReadResource(relative);
    // Throws with the path, so the failure names the absent file instead of appearing as a
    // decoding error.
    if (data.empty()) throw PngDecodeError("missing " + relative);
    return DecodePng(data.data(), data.size());
}

// Reads four bytes, lowest first: 10 00 00 00 gives 16. at() throws on a file that is too short.
// Each byte is widened to unsigned before the shift, because a byte of 0x80 or more shifted by 24
// would not fit a signed int.
std::uint32_t Le32(const Bytes& b, std::size_t at) {
    return std::uint32_t(b.at(at)) | std::uint32_t(b.at(at + 1)) << 8 | std::uint32_t(b.at(at + 2)) << 16 |
           std::uint32_t(b.at(at + 3)) << 24;
}
std::uint16_t Le16(const Bytes& b, std::size_t at) { return std::uint16_t(b.at(at) | b.at(at + 1) << 8); }

struct PngCase {
    const char* path;
    std::uint32_t width;
    std::uint32_t height;
    bool alpha;
};

class SkinPng : public testing::TestWithParam<PngCase> {};

TEST_P(SkinPng, DecodesAtItsSize) {
    const PngCase& c = GetParam();
    const PngDecoded png = DecodeResource(c.path);
    EXPECT_EQ(png.width, c.width);
    EXPECT_EQ(png.height, c.height);
    EXPECT_EQ(png.hasAlpha, c.alpha);
}

INSTANTIATE_TEST_SUITE_P(
    Resource, SkinPng,
    testing::Values(PngCase{"background/DV_bg02.png", 572, 312, false},
                    PngCase{"background/DV_bg02_shadow.png", 572, 312, true},
                    PngCase{"tab/tab_bg01.png", 544, 165, false}, PngCase{"tab/tab_bg02.png", 544, 165, false},
                    PngCase{"tab/hot_key_n.png", 120, 35, true}, PngCase{"tab/hot_key_o.png", 120, 35, true},
                    PngCase{"tab/setting_n.png", 120, 35, true}, PngCase{"tab/setting_o.png", 120, 35, true},
                    PngCase{"tab/about_n.png", 120, 35, true}, PngCase{"tab/about_o.png", 120, 35, true},
                    PngCase{"button/button_n.png", 120, 30, true}, PngCase{"button/button_o.png", 120, 30, true},
                    PngCase{"button/button_d.png", 120, 30, true}, PngCase{"button/button_un.png", 120, 30, true},
                    PngCase{"button/x_n.png", 22, 22, true}, PngCase{"button/x_o.png", 22, 22, true},
                    PngCase{"button/x_d.png", 22, 22, true}, PngCase{"checkbox/check_n.png", 17, 17, true},
                    PngCase{"checkbox/check_o.png", 17, 17, true}, PngCase{"checkbox/check_un.png", 17, 17, true},
                    PngCase{"checkbox/check_c_n.png", 17, 17, true},
                    PngCase{"checkbox/check_c_o.png", 17, 17, true},
                    PngCase{"checkbox/check_c_un.png", 17, 17, true},
                    PngCase{"combobox/combobox_bg01.png", 100, 22, true},
                    PngCase{"combobox/combobox_bg01_un.png", 100, 22, true},
                    PngCase{"combobox/down_button_n.png", 20, 22, true},
                    PngCase{"combobox/down_button_o.png", 20, 22, true},
                    PngCase{"combobox/down_button_d.png", 20, 22, true},
                    PngCase{"combobox/down_button_un.png", 20, 22, true},
                    PngCase{"status/on.png", 32, 32, true}, PngCase{"status/warning.png", 32, 32, true},
                    PngCase{"status/osd001.png", 128, 48, true}),
    [](const testing::TestParamInfo<PngCase>& testCase) {
        // Test names may hold only letters, digits and underscores, so "tab/hot_key_n.png" becomes
        // "tab_hot_key_n_png". The results must stay distinct: two paths that differ only in
        // punctuation would clash.
        std::string name = testCase.param.path;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// The window region keeps every pixel of the background that is not exactly 0xFF00FF.
class Background : public testing::Test {
protected:
    // If the image is missing or broken, the exception fails the test here and its body does not
    // run.
    void SetUp() override { FImage = DecodeResource("background/DV_bg02.png"); }

    bool IsKey(std::uint32_t x, std::uint32_t y) const {
        // Pixels lie row by row, four bytes each: (1, 2) in a 572 pixel wide image starts at (2 *
        // 572 + 1) * 4 = 4580.
        const std::uint8_t* p = &FImage.rgba.at((std::size_t(y) * FImage.width + x) * 4);
        return p[0] == 0xFF && p[1] == 0 && p[2] == 0xFF && p[3] == 0xFF;
    }
    // Every pixel of the rectangle lies inside the window's shape.
    void ExpectInside(const char* what, std::uint32_t left, std::uint32_t top, std::uint32_t width,
                      std::uint32_t height) const {
        // Both limits are checked before the scan, because an x beyond the width would silently
        // read from the next row. A failed ASSERT leaves only this function, so the caller goes on
        // to its next control.
        ASSERT_LE(left + width, FImage.width) << what;
        ASSERT_LE(top + height, FImage.height) << what;
        for (std::uint32_t y = top; y < top + height; ++y)
            for (std::uint32_t x = left; x < left + width; ++x)
                if (IsKey(x, y)) {
                    // Stops at the first bad pixel; otherwise one misplaced control could produce
                    // thousands of failures.
                    ADD_FAILURE() << what << " is cut off at (" << x << ", " << y << ")";
                    return;
                }
    }

    PngDecoded FImage;
};

TEST_F(Background, CornersAreTheOpaqueKeyColour) {
    // The last column and row, one less than the size.
    const std::uint32_t w = FImage.width - 1, h = FImage.height - 1;
    EXPECT_TRUE(IsKey(0, 0));
    EXPECT_TRUE(IsKey(w, 0));
    EXPECT_TRUE(IsKey(0, h));
    EXPECT_TRUE(IsKey(w, h));
}

// Positions are the panel's layout and sizes come from the images, so a changed picture is checked
// at its real extent. The three tabs run from 15 to 15 + 3 * 120 = 375. The right key box ends at
// 382 + 100 + 20 = 502, and with its list open at 178 + 22 + 92 = 292, within the 572 by 312
// background.
TEST_F(Background, EveryControlFitsInsideTheShape) {
    const PngDecoded tab = DecodeResource("tab/hot_key_n.png");
    const PngDecoded button = DecodeResource("button/button_n.png");
    const PngDecoded close = DecodeResource("button/x_n.png");
    const PngDecoded edit = DecodeResource("combobox/combobox_bg01.png");
    const PngDecoded drop = DecodeResource("combobox/down_button_n.png");
    const PngDecoded status = DecodeResource("status/on.png");

    ExpectInside("the three tabs", 15, 59, 3 * tab.width, tab.height);
    // The page size is written out here; it equals that of the two tab_bg pictures in the table
    // above.
    ExpectInside("the pages", 13, 94, 544, 165);
    ExpectInside("Default", 281, 258, button.width, button.height);
    ExpectInside("Apply", 419, 258, button.width, button.height);
    ExpectInside("close", 527, 19, close.width, close.height);
    ExpectInside("status picture", 18, 258, status.width, status.height);
    // an open key list hangs 92 pixels below its text field
    for (std::uint32_t left : {145u, 382u})
        ExpectInside("key box with its open list", left, 178, edit.width + drop.width, edit.height + 92);
}

TEST(SkinLayout, ControlsDoNotOverlapTheirNeighbours) {
    const PngDecoded tab = DecodeResource("tab/hot_key_n.png");
    const PngDecoded button = DecodeResource("button/button_n.png");
    const PngDecoded edit = DecodeResource("combobox/combobox_bg01.png");
    const PngDecoded drop = DecodeResource("combobox/down_button_n.png");
    const PngDecoded check = DecodeResource("checkbox/check_n.png");

    // Exact, not just a limit: tabs start at 59 and pages at 94, so a height other than 35 would
    // leave a gap or an overlap.
    EXPECT_EQ(tab.height, 94u - 59u) << "tabs reach down to the pages";
    // 281 + 120 = 401, which leaves 18 pixels before Apply.
    EXPECT_LE(281 + button.width, 419u) << "Default runs into Apply";
    // 145 + 100 + 20 = 265, which leaves 16 pixels before the right column.
    EXPECT_LE(145 + edit.width + drop.width, 281u) << "left key box runs into the right column";
    EXPECT_LE(check.height, 27u) << "modifier boxes overlap";
    // The text field and its button stand side by side as one box, so their heights must agree.
    EXPECT_EQ(edit.height, drop.height);
}

// The drop-down frame strips are stretched to the panel's width: drawn at that width they
// keep their borders sharp.
TEST(SkinBitmaps, StripsAre24BitAtTheDropDownWidth) {
    const PngDecoded edit = DecodeResource("combobox/combobox_bg01.png");
    const PngDecoded drop = DecodeResource("combobox/down_button_n.png");
    for (const char* path : {"combobox/combo_bg_middle.bmp", "combobox/combo_bg_down.bmp"}) {
        SCOPED_TRACE(path);
        const Bytes bmp = ReadResource(path);
        // The bit depth occupies bytes 28 and 29, so 30 bytes are the least that can be read.
        ASSERT_GE(bmp.size(), 30u);
        // The file header takes 14 bytes, and the bit count lies 14 bytes into the info header
        // that follows.
        EXPECT_EQ(Le16(bmp, 28), 24u) << "bits a pixel";
        const std::optional<DecodedImage> image = DecodeBmp(bmp.data(), bmp.size());
        ASSERT_TRUE(image.has_value());
        // Field and button together: 100 + 20 = 120 pixels.
        EXPECT_EQ(std::uint32_t(image->width), edit.width + drop.width);
        EXPECT_GT(image->height, 0);
    }
}

TEST(SkinIcon, HoldsThe16And32And48PixelImages) {
    const Bytes ico = ReadResource("icon.ico");
    const std::optional<IconImageRef> first = FindIconImage(ico.data(), ico.size());
    ASSERT_TRUE(first.has_value()) << "the icon reader refuses the file";
    EXPECT_EQ(first->width, 16);
    EXPECT_EQ(first->height, 16);

    // An icon file starts with a six-byte header whose last two bytes hold the number of images.
    const std::uint16_t count = Le16(ico, 4);
    // Must stop the test on a mismatch, since a larger count would index past the end of sides.
    ASSERT_EQ(count, 3u);
    const std::uint32_t sides[] = {16, 32, 48};
    for (std::uint16_t i = 0; i < count; ++i) {
        // Directory entries of 16 bytes follow the header, so the third one starts at 6 + 32 = 38.
        const std::size_t entry = 6 + 16u * i;
        ASSERT_LE(entry + 16, ico.size());
        EXPECT_EQ(ico[entry], sides[i]);
        EXPECT_EQ(ico[entry + 1], sides[i]);
        EXPECT_EQ(Le16(ico, entry + 6), 32u) << "bits a pixel";
        const std::uint32_t size = Le32(ico, entry + 8), offset = Le32(ico, entry + 12);
        // Added in 64 bits, so a huge offset can't wrap around and pass. It has to hold before the
        // image's own header is read.
        ASSERT_LE(std::uint64_t(offset) + size, ico.size());
        EXPECT_EQ(Le32(ico, offset + 4), sides[i]) << "image width";
        // The height in an icon's bitmap header counts the colour rows and the mask rows together,
        // so the 48 pixel image states 96.
        EXPECT_EQ(Le32(ico, offset + 8), 2 * sides[i]) << "colour and mask rows";
    }
}

}  // namespace
