/*
 * Feeds CopyPngRow single rows of R, G, B bytes, with or without alpha, and compares the B, G, R
 * output for 3-byte and 4-byte targets.
 */
#include "PngManager_logic.h"

#include <gtest/gtest.h>

#include <vector>

using lm::CopyPngRow;

TEST(CopyPngRow, SwapsChannelsAndKeepsAlphaStraight) {
    const struct {
        const char* name;
        std::uint32_t colorType;
        std::vector<std::uint8_t> source;
        int destBytes;
        std::vector<std::uint8_t> want;
    } cases[] = {
        {"alpha 0 clears the colour", 6, {200, 10, 10, 0}, 4, {0, 0, 0, 0}},
        {"half alpha keeps the colour as it is", 6, {200, 10, 10, 128}, 4, {10, 10, 200, 128}},
        {"opaque", 6, {1, 2, 3, 255}, 4, {3, 2, 1, 255}},
        {"no alpha in the source gives 255", 2, {200, 10, 20}, 4, {20, 10, 200, 255}},
        {"every type but 6 is read as 3 bytes", 4, {7, 8, 9}, 4, {9, 8, 7, 255}},
        {"a 24-bit target drops alpha and keeps a transparent colour", 6, {200, 10, 10, 0}, 3, {10, 10, 200}},
        {"a 24-bit target from 3 bytes", 2, {5, 6, 7}, 3, {7, 6, 5}},
        {"two pixels step by the source's size", 6, {1, 2, 3, 0, 4, 5, 6, 9}, 4, {0, 0, 0, 0, 6, 5, 4, 9}},
    };
    for (const auto& c : cases) {
        // The pixel count comes from the wanted bytes: 8 bytes at 4 per pixel make 2 pixels,
        // whatever the source's size per pixel.
        const auto width = static_cast<std::uint32_t>(c.want.size() / static_cast<std::size_t>(c.destBytes));
        // Filling with 0xEE also exposes bytes the copy fails to write, as no wanted row contains
        // that value.
        std::vector<std::uint8_t> dest(c.want.size() + 1, 0xEE);   // one guard byte past the row
        CopyPngRow(c.source.data(), c.colorType, dest.data(), c.destBytes, width);
        // The guard byte is left out of this comparison and checked on its own below, so a wrong
        // pixel and an overrun give separate messages.
        EXPECT_EQ(std::vector<std::uint8_t>(dest.begin(), dest.end() - 1), c.want) << c.name;
        EXPECT_EQ(dest.back(), 0xEE) << c.name << ": wrote past the row";
    }
}
