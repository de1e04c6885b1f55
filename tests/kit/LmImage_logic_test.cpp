/*
 * Runs PictureAutoSize over a table of alignments and picture sizes and checks the width and
 * height it leaves behind.
 */
#include "LmImage_logic.h"

#include <gtest/gtest.h>

using namespace lm;

namespace {

struct AutoSizeCase {
    TAlign align;
    bool designing;
    int pictureWidth, pictureHeight;
    int wantWidth, wantHeight;
};
// Every call starts at 9 x 7, so a 9 or 7 wanted here means that side was left alone: alLeft takes
// the width 30 but keeps the height 7. An empty picture gives 0 x 0 at run time, but a zero width
// changes nothing while designing.
const AutoSizeCase kAutoSizeCases[] = {
    {alNone, false, 30, 20, 30, 20},  {alLeft, false, 30, 20, 30, 7},  {alRight, false, 30, 20, 30, 7},
    {alTop, false, 30, 20, 9, 20},    {alBottom, false, 30, 20, 9, 20}, {alClient, false, 30, 20, 9, 7},
    {alNone, true, 0, 20, 9, 7},      {alNone, true, 30, 20, 30, 20},  {alNone, false, 0, 0, 0, 0},
};

TEST(PictureAutoSize, FollowsTheAlignment) {
    for (const AutoSizeCase& c : kAutoSizeCases) {
        int width = 9, height = 7;
        PictureAutoSize(c.align, c.designing, c.pictureWidth, c.pictureHeight, width, height);
        EXPECT_EQ(width, c.wantWidth) << "align " << c.align << " designing " << c.designing;
        EXPECT_EQ(height, c.wantHeight) << "align " << c.align << " designing " << c.designing;
    }
}

}  // namespace
