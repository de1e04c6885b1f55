#pragma once
// The picture control's auto-size rule, apart from any window.
#include "Controls_logic.h"

namespace lm {

// The size proposed for a picture control: the picture's width unless the
// control is aligned to the top, bottom or whole client area, its height unless
// aligned to the left, right or whole client area. While designing, a picture
// without a positive size proposes nothing.
void PictureAutoSize(TAlign align, bool designing, int pictureWidth, int pictureHeight, int& newWidth,
                     int& newHeight);

}  // namespace lm
