/*
 * Overwrites only the dimensions the alignment leaves free: a 40 by 30 picture under alTop sets
 * newHeight to 30 and keeps newWidth.
 */
#include "LmImage_logic.h"

namespace lm {

void PictureAutoSize(TAlign align, bool designing, int pictureWidth, int pictureHeight, int& newWidth,
                     int& newHeight) {
    if (designing && (pictureWidth <= 0 || pictureHeight <= 0)) return;
    if (align == alNone || align == alLeft || align == alRight) newWidth = pictureWidth;
    if (align == alNone || align == alTop || align == alBottom) newHeight = pictureHeight;
}

}  // namespace lm
